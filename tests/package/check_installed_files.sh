#!/bin/sh
# Installs the build in build_dir into an empty prefix and checks that every file the package
# ships is there and not empty, and that the installed desktop entry and AppStream record pass.
#   check_installed_files.sh BUILD_DIR PREFIX
set -eu
build_dir=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

missing=0
for file in bin/vantrel bin/vantrel-get bin/vantrel-sample-site \
    share/man/man1/vantrel.1.gz share/man/man1/vantrel-get.1.gz \
    share/man/man1/vantrel-sample-site.1.gz \
    share/applications/vantrel.desktop share/metainfo/org.vantrel.Vantrel.metainfo.xml \
    share/icons/hicolor/scalable/apps/vantrel.svg \
    share/bash-completion/completions/vantrel-get share/zsh/vendor-completions/_vantrel-get \
    share/fish/vendor_completions.d/vantrel-get.fish \
    share/doc/vantrel/copyright share/doc/vantrel/changelog.gz; do
  [ -s "$prefix/$file" ] || { echo "missing: $file"; missing=1; }
done
for size in 16 24 32 48 64 128 256; do
  file=share/icons/hicolor/${size}x${size}/apps/vantrel.png
  [ -s "$prefix/$file" ] || { echo "missing: $file"; missing=1; }
done
[ "$missing" -eq 0 ]
desktop-file-validate "$prefix/share/applications/vantrel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.vantrel.Vantrel.metainfo.xml" >/dev/null

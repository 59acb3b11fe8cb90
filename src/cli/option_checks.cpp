/*
 * Builds the CLI11 validators that check option values and, for addresses and files, rewrite them.
 * Each validator answers an empty string to accept a value; a refusal is put into words in the
 * user's language and passes through Refuse, which keeps the first one for Refusal to hand out
 * after parsing. The validators hold a pointer to their OptionChecks, so that object must outlive
 * the parser using them.
 */
#include "cli/option_checks.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

#include "cli/cli_text.h"
#include "cli/terminal_text.h"
#include "net/typed_address.h"
#include "site/bar_name_code_page.h"

namespace {

// The proxy flag changes the words for two faults, the scheme and the user info; the others read
// the same for a site and a proxy.
CliText FaultText(AddressFault fault, bool proxy) {
    switch (fault) {
        case AddressFault::Empty:
            return {"地址不能为空", "give an address"};
        case AddressFault::Character:
            return {"地址中不能有空格或控制字符",
                    "the address holds a blank or a control character"};
        case AddressFault::Scheme:
            return proxy ? CliText{"代理地址须以 http://、socks5:// 或 socks5h:// 开头",
                                   "the proxy must begin with http://, socks5:// or socks5h://"}
                         : CliText{"地址须以 http:// 或 https:// 开头",
                                   "the address must begin with http:// or https://"};
        case AddressFault::Host:
            return {"主机名无效：只能是域名、IPv4 地址或方括号中的 IPv6 地址",
                    "the host is not a host name, an IPv4 address or a bracketed IPv6 address"};
        case AddressFault::Port:
            return {"端口须是 1 到 65535 之间的整数", "the port must be a number from 1 to 65535"};
        case AddressFault::Path:
            return {"地址只能包含协议、主机名和端口，不能带路径",
                    "the address takes a scheme, a host and a port only"};
        case AddressFault::UserInfo:
            return proxy ? CliText{"代理的用户名和密码不在这里给出，否则本机的每个用户都能看到："
                                   "请用 http_proxy 或 https_proxy 环境变量给出",
                                   "a proxy's user name and password are not taken here, where "
                                   "they would show to every user of the machine: give them in "
                                   "the http_proxy or https_proxy variable"}
                         : CliText{"网站地址中不能带用户名和密码",
                                   "a site address takes no user name or password"};
    }
    return {};
}

// Encodes one code point as UTF-16, so that BarName can show the refused character. Above U+FFFF
// it takes a surrogate pair: U+1F600 leaves the offset 0xF600, whose upper bits give 0xD83D and
// whose low ten bits give 0xDE00.
std::u16string Utf16Of(char32_t character) {
    if (character < 0x10000) {
        return std::u16string(1, static_cast<char16_t>(character));
    }
    const char32_t offset = character - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

// Digits only, so an empty value, a sign, a blank or a decimal point fails, while leading zeros
// pass: "007" counts as 7.
bool IsDecimal(const std::string& value) {
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// The text must not be empty, since CLI11 takes an empty answer as acceptance. A later refusal
// gets the first one's text back, and nothing here clears it.
std::string OptionChecks::Refuse(std::string text) {
    if (refusal_.empty()) {
        refusal_ = std::move(text);
    }
    return refusal_;
}

CLI::Validator OptionChecks::WholeNumber(const std::string& option, int min, int max) {
    // The option's name is captured by copy because the validator runs after this call has
    // returned.
    return CLI::Validator(
        [this, option, min, max](std::string& value) {
            // Stays -1 when the value is not a number, which the range check below refuses as long
            // as min is 0 or more.
            long long number = -1;
            // At most 11 digits reach the conversion, and 99999999999 still fits a long long, so
            // it cannot overflow and its result needs no check. Comparing before any narrowing to
            // int keeps a large value from wrapping into the range.
            if (IsDecimal(value) && value.size() < 12) {
                std::from_chars(value.data(), value.data() + value.size(), number);
            }
            if (number >= min && number <= max) {
                return std::string();
            }
            return Refuse(Say(language_,
                              {"%1 须是 %2 到 %3 之间的整数，而不是“%4”",
                               "%1 takes a whole number from %2 to %3, not '%4'"},
                              {option, std::to_string(min), std::to_string(max), value}));
        },
        "N");
}

CLI::Validator OptionChecks::Address(const std::string& option, bool proxy) {
    return CLI::Validator(
        [this, option, proxy](std::string& value) {
            const std::u16string typed = FromUtf8(value);
            const auto parsed =
                proxy ? TypedAddress::ParseProxy(typed) : TypedAddress::ParseSite(typed);
            // The parse result holds either a fault or an address, so past this branch the
            // std::get below cannot throw.
            if (const auto* fault = std::get_if<AddressFault>(&parsed)) {
                return Refuse(Say(language_, {"%1：%2", "%1: %2"},
                                  {option, Say(language_, FaultText(*fault, proxy))}));
            }
            // CLI11 passes the value by reference, so what is written here is what the option
            // receives.
            value = ToUtf8(std::get<TypedAddress>(parsed).Text());
            return std::string();
        },
        "URL");
}

CLI::Validator OptionChecks::SiteAddress(const std::string& option) {
    return Address(option, false);
}

CLI::Validator OptionChecks::ProxyAddress(const std::string& option) {
    return Address(option, true);
}

CLI::Validator OptionChecks::BarName() {
    return CLI::Validator(
        [this](std::string& value) {
            // No character found means the name is accepted, and it stays exactly as typed.
            const std::optional<char32_t> outside = FirstCharacterOutsideCodePage(FromUtf8(value));
            if (!outside) {
                return std::string();
            }
            char code[16];
            // Pads to four hex digits at least, as code points are usually written: U+00E9 shows
            // as 00E9 and U+1F600 as 1F600.
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(*outside));
            return Refuse(Say(language_,
                              {"贴吧名称中的字符“%1”（U+%2）无法发送给站点，请去掉它",
                               "the bar name holds %1 (U+%2), a character the site's code page "
                               "cannot carry"},
                              {ToUtf8(Utf16Of(*outside)), code}));
        },
        "BAR");
}

CLI::Validator OptionChecks::ExistingFile(const std::string& option) {
    return CLI::Validator(
        [this, option](std::string& value) {
            // With an error code the filesystem calls report trouble here instead of throwing, so
            // it ends in an ordinary refusal.
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(value, error);
            // Making a path absolute does not show that anything is there, hence the second test;
            // a folder is refused too.
            if (error || !std::filesystem::is_regular_file(absolute, error)) {
                return Refuse(
                    Say(language_, {"%1：找不到文件 %2", "%1: no such file: %2"}, {option, value}));
            }
            // Rewritten only on acceptance, so a refusal quotes the path as the user typed it.
            value = absolute.string();
            return std::string();
        },
        "FILE");
}

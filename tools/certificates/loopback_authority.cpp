/*
 * Builds a small certificate hierarchy in memory and issues leaf certificates from it as PEM text.
 * Construction makes a root that signs itself and an intermediate signed by that root. Issue then
 * takes a new key, chooses subject, dates and issuer for the requested kind, and hands them to the
 * same Make that built the two authorities. Key and Cert free the OpenSSL objects they own, and a
 * failed Check surfaces as std::runtime_error.
 */
#include "loopback_authority.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

constexpr long kDay = 24L * 60 * 60;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertificateFree>;

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("loopback authority: ") + what);
    }
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "no key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    // The value is in OpenSSL's configuration syntax, and the context supplies the certificates
    // that values such as "hash" are computed from.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stores a copy, so this one still belongs to the function.
    X509_EXTENSION_free(extension);
}

struct Subject {
    const char* commonName;
    const char* altName;  // null for an authority
    long validFrom;       // seconds from now
    long validUntil;
};

// Signed by issuerKey as issuer; issuer null signs it with its own key.
Cert Make(const Subject& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
    // Shared by every call, so certificates made one after another get different serial numbers
    // whoever signs them.
    static long serial = 1;
    Cert certificate(X509_new());
    Check(certificate != nullptr, "no certificate");
    X509* made = certificate.get();
    // The field counts from zero: 2 means version 3, which the extensions below require.
    X509_set_version(made, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made), serial++);
    X509_gmtime_adj(X509_getm_notBefore(made), subject.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(made), subject.validUntil);
    X509_set_pubkey(made, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.commonName), -1, -1,
                               0);
    // When the certificate is its own signer the issuer name is read back from it, so the subject
    // must be set by now.
    X509* signer = issuer != nullptr ? issuer : made;
    X509_set_issuer_name(made, X509_get_subject_name(signer));
    if (subject.altName != nullptr) {
        AddExtension(made, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(made, signer, NID_subject_alt_name, subject.altName);
    } else {
        // Verifiers accept an issuer only if it is marked as an authority and may sign
        // certificates.
        AddExtension(made, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(made, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // "hash" digests the certificate's public key, so X509_set_pubkey has to come earlier.
    AddExtension(made, signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers all the fields above. X509_sign returns the
    // signature's length, hence the test for more than 0.
    Check(X509_sign(made, issuer != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

std::string Pem(X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // data points into the BIO's own buffer, so the text is copied before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return pem;
}

std::string Pem(EVP_PKEY* key) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(memory, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return pem;
}

}  // namespace

// Members are initialised in the order declared, and each certificate uses the ones above it: the
// intermediate needs both root and rootKey, so they must stay first.
struct LoopbackAuthority::Keys {
    Key rootKey = NewKey();
    Cert root = Make({"Vantrel loopback authority", nullptr, -kDay, 30 * kDay}, rootKey.get(),
                     nullptr, nullptr);
    Key intermediateKey = NewKey();
    Cert intermediate = Make({"Vantrel loopback intermediate", nullptr, -kDay, 30 * kDay},
                             intermediateKey.get(), root.get(), rootKey.get());
};

LoopbackAuthority::LoopbackAuthority()
    : keys_(std::make_unique<Keys>()), rootPem_(Pem(keys_->root.get())) {}

LoopbackAuthority::~LoopbackAuthority() = default;

LoopbackAuthority::Certificate LoopbackAuthority::Issue(Leaf leaf) const {
    const Key key = NewKey();
    Subject subject{"127.0.0.1", "IP:127.0.0.1", -kDay, 30 * kDay};
    X509* issuer = keys_->root.get();
    EVP_PKEY* issuerKey = keys_->rootKey.get();
    switch (leaf) {
        case Leaf::Good:
            break;
        case Leaf::Expired:
            // The validity runs from 30 days ago to one day ago, both already past.
            subject.validFrom = -30 * kDay;
            subject.validUntil = -kDay;
            break;
        case Leaf::OtherHost:
            subject = {"other.example", "DNS:other.example", -kDay, 30 * kDay};
            break;
        case Leaf::SelfSigned:
            // A null issuer makes Make sign with the leaf's own key.
            issuer = nullptr;
            issuerKey = nullptr;
            break;
        case Leaf::BrokenChain:
            // Only the leaf is returned, so a client that trusts just the root lacks the link
            // between the two.
            issuer = keys_->intermediate.get();
            issuerKey = keys_->intermediateKey.get();
            break;
    }
    const Cert certificate = Make(subject, key.get(), issuer, issuerKey);
    return {Pem(certificate.get()), Pem(key.get())};
}

/*
 * Builds a two-certificate chain in memory with OpenSSL and returns it as PEM text. make_pki
 * generates two P-256 keys, has make_cert issue the root under its own key and then the leaf under
 * the root's key, and serialises the results before freeing the OpenSSL objects. The root must
 * come first, because the leaf takes its issuer name and authority key identifier from it. The
 * root's private key is not returned.
 */
#pragma once
// A throw-away CA and a server certificate signed by it, made for each test
// run and trusted only by the tests that ask for it.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <string>

namespace pool_test {

struct Pki {
    std::string ca_pem;
    std::string cert_pem;
    std::string key_pem;
};

namespace pki_detail {

inline std::string pem_of(X509* x) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    // Copied out because p points into the BIO's own buffer, which BIO_free releases.
    std::string s(p, static_cast<std::size_t>(n));
    BIO_free(b);
    return s;
}

inline void add_ext(X509* x, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" reads the key of x, and "keyid" reads the identifier already stored in issuer.
    X509V3_set_ctx(&ctx, issuer, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!e) {
        ADD_FAILURE() << "certificate extension " << value;
        return;
    }
    X509_add_ext(x, e, -1);
    // X509_add_ext stored a copy, so e is still owned here.
    X509_EXTENSION_free(e);
}

inline X509* make_cert(EVP_PKEY* key, EVP_PKEY* signer, X509* issuer, const char* cn,
                       const char* san) {
    // Kept across calls so serials differ: the first make_pki uses 1 and 2, the next 3 and 4.
    static long serial = 1;
    X509* x = X509_new();
    // The field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    // Starting an hour back tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509* by = issuer ? issuer : x;
    add_ext(x, by, NID_subject_key_identifier, "hash");
    if (issuer) {
        add_ext(x, by, NID_authority_key_identifier, "keyid");
        add_ext(x, by, NID_basic_constraints, "critical,CA:FALSE");
        add_ext(x, by, NID_key_usage, "critical,digitalSignature");
        add_ext(x, by, NID_ext_key_usage, "serverAuth");
        add_ext(x, by, NID_subject_alt_name, san);
    } else {
        add_ext(x, by, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(x, by, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signed last, since the signature covers every field set above.
    X509_sign(x, signer, EVP_sha256());
    return x;
}

} // namespace pki_detail

// A CA and a server certificate for `san` (e.g. "IP:127.0.0.1").
inline Pki make_pki(const char* san) {
    using namespace pki_detail;
    EVP_PKEY* ca_key = EVP_EC_gen("P-256");
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* ca = make_cert(ca_key, ca_key, nullptr, "test root", nullptr);
    X509* leaf = make_cert(key, ca_key, ca, "test server", san);
    Pki p{pem_of(ca), pem_of(leaf), {}};
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    p.key_pem.assign(data, static_cast<std::size_t>(n));
    BIO_free(b);
    X509_free(leaf);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(ca_key);
    return p;
}

} // namespace pool_test

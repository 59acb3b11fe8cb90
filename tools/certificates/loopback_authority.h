#pragma once

#include <memory>
#include <string>

// A certificate authority made at run time, and the certificates it issues for
// 127.0.0.1, in PEM. Nothing is read from or written to the system's store.
class LoopbackAuthority {
public:
    enum class Leaf {
        Good,         // for 127.0.0.1, signed by the authority
        Expired,      // as Good, but its time ended yesterday
        OtherHost,    // for other.example only
        SelfSigned,   // for 127.0.0.1, signed by its own key
        BrokenChain,  // signed by an intermediate the server does not send
    };
    struct Certificate {
        std::string certificatePem;  // what the server sends: its certificate
        std::string keyPem;
    };

    LoopbackAuthority();
    LoopbackAuthority(const LoopbackAuthority&) = delete;
    LoopbackAuthority& operator=(const LoopbackAuthority&) = delete;
    ~LoopbackAuthority();

    // The authority's own certificate: the file a client is told to trust.
    const std::string& RootPem() const { return rootPem_; }
    Certificate Issue(Leaf leaf) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string rootPem_;
};

// Adds the tests' certificate authority to the machine's root store of the
// test prefix, as an administrator adds a company's authority: the Windows
// tests then reach the https test servers with verification on.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <windows.h>

// After windows.h, whose types it uses.
#include <wincrypt.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: trust_authority CERTIFICATE.pem\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(file), {}};
    DWORD size = 0;
    if (pem.empty() ||
        !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr)) {
        std::cerr << "no certificate in " << argv[1] << "\n";
        return 1;
    }
    std::string der(size, '\0');
    CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                         reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);
    const HCERTSTORE root =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    const bool added =
        root && CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING,
                                                 reinterpret_cast<const BYTE*>(der.data()), size,
                                                 CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    if (root)
        CertCloseStore(root, 0);
    if (!added) {
        std::cerr << "the root store took no certificate: error " << GetLastError() << "\n";
        return 1;
    }
    return 0;
}

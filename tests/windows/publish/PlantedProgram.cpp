// What someone could leave as minisign.exe where the publisher works: it
// notes, in planted-ran.txt in its working folder, the arguments it was handed
// (among them the secret key's path).
#include <fstream>

int wmain(int argc, wchar_t** argv) {
    std::wofstream noted(L"planted-ran.txt");
    for (int i = 1; i < argc; ++i)
        noted << argv[i] << L"\n";
    return 0;
}

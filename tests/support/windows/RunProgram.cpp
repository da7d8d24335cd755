/*
 * Runs a program to its end and gives its exit status with all it wrote to standard output and
 * standard error. Both streams go to scratch files instead of pipes, so a program that writes much
 * never blocks on a full pipe while RunProgram only waits for it. The files are read after the
 * process has ended and are deleted on return.
 */
#include "tests/support/RunProgram.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

std::wstring widen(const std::string& text) {
    // A path made from char8_t is read as UTF-8; one made from plain char would be read in the
    // system's code page.
    const std::u8string utf8(text.begin(), text.end());
    return fs::path(utf8).wstring();
}

// The tests' arguments hold no quotes and end in no backslash: a pair of
// quotes around each is all the C run-time needs to read it back.
std::wstring commandLine(const fs::path& program, const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments)
        line += L" \"" + widen(argument) + L"\"";
    return line;
}

// A file of the test's own in the temporary folder, gone when it goes.
class ScratchFile {
public:
    ScratchFile() {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, folder);
        // With 0 as its number this call also creates the file, which reserves the name;
        // CREATE_ALWAYS below then opens that same file.
        GetTempFileNameW(folder, L"run", 0, name);
        path_ = name;
        // The child can write through the handle only if it is inheritable and CreateProcessW is
        // told to pass handles on.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, 0, nullptr);
    }
    ~ScratchFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        DeleteFileW(path_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    HANDLE handle() const { return handle_; }
    // What the program wrote, once it has ended.
    std::string text() {
        // The exchange leaves no handle behind, so the destructor does not close it a second time.
        CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    fs::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& folder) {
    ScratchFile out;
    ScratchFile err;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.handle();
    startup.hStdError = err.handle();
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    std::wstring line = commandLine(program, arguments);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        return {-1, {}, "the program cannot be started"};
    CloseHandle(process.hThread);
    ProgramRun run{-1, {}, {}};
    if (WaitForSingleObject(process.hProcess, 20'000) == WAIT_OBJECT_0) {
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        run.status = static_cast<int>(status);
    } else {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only asks for the end; the files are read once it has come.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    run.out = out.text();
    run.err = err.text();
    if (run.status == -1)
        run.err += "\n(the program did not end within 20 s)";
    return run;
}

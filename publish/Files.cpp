#include "publish/Files.h"

#include "publish/Refusal.h"

#include <fstream>
#include <iterator>

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof())
        throw ERefusal(TextOf(path) + " cannot be read");
    return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw ERefusal(TextOf(path) + " cannot be written");
}

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path written = path;
    written += ".publish-new";
    WriteFile(written, bytes);
    std::error_code error;
    std::filesystem::rename(written, path, error);
    if (error) {
        std::filesystem::remove(written, error);
        throw ERefusal(TextOf(path) + " cannot be replaced: " + error.message());
    }
}

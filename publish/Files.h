#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The path a UTF-8 text names, on either desktop.
std::filesystem::path PathOf(const std::string& utf8);

// The path as UTF-8 text.
std::string TextOf(const std::filesystem::path& path);

// The file's bytes; nothing when there is no such file. Raises ERefusal when
// it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Gives the file these bytes at once: they are written beside it and take its
// name, so that a reader never sees half of them. Raises ERefusal.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Writes the bytes to a file of the tool's own, made or emptied. Raises ERefusal.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

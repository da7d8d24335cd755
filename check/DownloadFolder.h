#pragma once

#include "check/DownloadFile.h"

#include <cstdint>
#include <string>

// What a download does in its folder, the same on every desktop.

// Opens the folder and makes the file there under a temporary name no other
// program can guess (".NAME.XXXXXXXXXXXXXXXX.part", with 64 random bits),
// trying another only when something already has the one tried. A file of
// `size` bytes that the disk has no room for is refused before it is made.
// Raises EDownloadError.
void MakeTemporaryFile(TDownloadFile& file, const std::string& name, std::uint64_t size);

// Keeps the closed file under `name`, or the first of its numbered names
// ("setup (1).exe", ...) that nothing has: nothing in the folder is ever
// replaced. Raises EDownloadError.
void KeepUnderFreeName(TDownloadFile& file, const std::string& name);

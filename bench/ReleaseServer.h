#pragma once

#include "tests/support/ScriptedServer.h"
#include "trust/Sha256.h"

#include <cstdint>
#include <string>

// A release of `mebibytes` MiB served from loopback, made of one MiB of bytes
// sent again and again, so that neither the server nor anything that holds
// its file need it all in memory: the download benchmarks' file.
class ReleaseServer {
public:
    explicit ReleaseServer(std::uint64_t mebibytes)
        : mebibytes_(mebibytes), server_([this](ScriptedServer::Socket socket, ScriptedServer&) {
              ScriptedServer::readRequest(socket);
              ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\nContent-Length: " +
                                               std::to_string(size()) + "\r\n\r\n");
              for (std::uint64_t i = 0; i < mebibytes_; ++i)
                  if (!ScriptedServer::send(socket, block()))
                      return;
          }) {}

    std::string url() const { return server_.url("/release.bin"); }
    std::uint16_t port() const { return server_.port(); }
    std::uint64_t size() const { return mebibytes_ << 20; }

    std::string sha256() const {
        TSha256 hash;
        for (std::uint64_t i = 0; i < mebibytes_; ++i)
            hash.Update(block());
        return hash.HexDigest();
    }

private:
    static const std::string& block() {
        static const std::string bytes = [] {
            std::string mebibyte(1 << 20, '\0');
            for (std::size_t i = 0; i < mebibyte.size(); ++i)
                mebibyte[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
            return mebibyte;
        }();
        return bytes;
    }

    std::uint64_t mebibytes_;
    ScriptedServer server_;
};

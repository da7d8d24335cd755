#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The record of accepted signatures, by the address the file was fetched
// from, as it is shown (TWebAddress::Shown): a signature older than the newest
// one accepted from an address is a replay.
class TAcceptedSignatures {
public:
    virtual ~TAcceptedSignatures() = default;
    virtual std::optional<std::int64_t> NewestSignature(const std::string& record) const = 0;
    virtual void AcceptSignature(const std::string& record, std::int64_t timestamp) = 0;
};

// The Internet library's exports: which names are fetched, the base address
// of a production played from a server, and the load into a LoadedBuffer.
#include "internet/internet.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "system/web_address.h"
#include "internet/http_fetch.h"

namespace {

std::mutex g_mutex;
char g_baseAddress[kPqMaxPath] = {};

// The address to fetch for name, or "" when name is not to be fetched.
std::string AddressOf(std::string_view name) {
    if (pqsys::IsWebAddress(name)) return std::string(name);
    // A relative name is one with no scheme, drive or leading separator.
    if (name.empty() || name.find(':') != std::string_view::npos || name.front() == '\\' ||
        name.front() == '/')
        return {};
    std::string address;
    {
        const std::lock_guard lock(g_mutex);
        address = g_baseAddress;
    }
    if (address.empty()) return {};
    for (const char c : name) address += c == '\\' ? '/' : c;
    return address;
}

bool IsProduction(const std::string& body) {
    return body.size() >= 4 && (body.compare(0, 4, "CMOS") == 0 || body.compare(0, 4, "LFRM") == 0);
}

// The address up to and including the last "/" of its path, without query.
void SetBaseAddressFrom(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    const size_t slash = address.find_last_of('/');
    const size_t hostStart = address.find("//") + 2;
    std::string folder(address.substr(0, slash + 1));
    if (slash < hostStart) folder = std::string(address) + "/";  // "http://host" alone
    if (folder.size() >= kPqMaxPath) return;  // a base address fits the viewer's 260-byte field
    const std::lock_guard lock(g_mutex);
    std::memcpy(g_baseAddress, folder.c_str(), folder.size() + 1);
}

}  // namespace

extern "C" {

PQNET_API const char* NetworkGetBaseAddress(void) {
    return g_baseAddress;
}

PQNET_API LoadedBuffer NetworkFileLoad(const char* name) {
    try {
        if (name == nullptr) return {nullptr, 0};
        const std::string address = AddressOf(name);
        std::string body;
        if (address.empty() || !pqnet::FetchWholeBody(address, body)) return {nullptr, 0};
        auto* data = static_cast<char*>(AllocateMemory(static_cast<int32_t>(body.size() + 1)));
        if (data == nullptr) return {nullptr, 0};
        std::memcpy(data, body.data(), body.size());
        if (IsProduction(body)) SetBaseAddressFrom(address);
        return {data, static_cast<int32_t>(body.size())};
    } catch (...) {
        return {nullptr, 0};
    }
}

}  // extern "C"

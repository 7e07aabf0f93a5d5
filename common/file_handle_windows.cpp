#include "common/file_handle_windows.h"

#include <algorithm>
#include <cstdio>

#include "common/windows_text.h"

namespace {

bool write_all(HANDLE h, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

HANDLE make_unique_file(const std::string& base, const std::string& suffix, std::string& made, DWORD& error,
                        DWORD flags) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[8];
        const unsigned value = (GetCurrentProcessId() * 7919u + GetTickCount() + ++counter * 104729u) & 0xFFFFFFu;
        std::snprintf(unique, sizeof unique, "%06X", value);
        made = base + unique + suffix;
        HANDLE h = CreateFileW(system_file_name(made).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

bool write_temporary_beside(const std::string& path, const std::uint8_t* data, std::size_t size, DWORD flags,
                            std::string& temp, DWORD& code) {
    HANDLE h = make_unique_file(path + ".", "", temp, code, flags);
    if (h == INVALID_HANDLE_VALUE) {
        temp.clear();
        return false;
    }
    const bool ok = write_all(h, data, size) && FlushFileBuffers(h);
    if (!ok) code = GetLastError();
    CloseHandle(h);
    return ok;
}

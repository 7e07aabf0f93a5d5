// The COM ports of Windows for --list-ports: friendly names from SetupAPI
// ("USB Serial Port (COM3)"), the names the registry's SERIALCOMM and
// QueryDosDeviceW know besides, and whether another program holds each.
#include "link/serial_port_list.h"

#include <windows.h>

#include <setupapi.h>

#include "common/windows_text.h"
#include "link/com_port_names.h"
#include "link/windows_port.h"

namespace {

// GUID_DEVINTERFACE_COMPORT, spelt here so that no header must define it.
const GUID COM_PORT_INTERFACE = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

std::wstring registry_string(HKEY key, const wchar_t* value) {
    wchar_t text[256] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return L"";
    return text;
}

// The present COM port devices with their friendly names.
std::vector<SerialPortEntry> ports_with_friendly_names() {
    std::vector<SerialPortEntry> ports;
    HDEVINFO devices = SetupDiGetClassDevsW(&COM_PORT_INTERFACE, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE) return ports;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        std::wstring port_name;
        if (HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
            key != INVALID_HANDLE_VALUE) {
            port_name = registry_string(key, L"PortName");
            RegCloseKey(key);
        }
        wchar_t friendly[256] = {};
        SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr, reinterpret_cast<BYTE*>(friendly),
                                          sizeof friendly - sizeof(wchar_t), nullptr);
        SerialPortEntry entry;
        entry.kind = utf8_of_wide(friendly);
        entry.path = port_name.empty() ? com_name_in_friendly_name(entry.kind) : utf8_of_wide(port_name);
        entry.may_open = true;
        if (!entry.path.empty()) ports.push_back(entry);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return ports;
}

// The COM names the system knows without a device description.
std::vector<std::string> system_port_names() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t value[256];
            DWORD value_size = 256;
            wchar_t data[64] = {};
            DWORD data_size = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(key, i, value, &value_size, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_size) !=
                ERROR_SUCCESS)
                break;
            if (type == REG_SZ) names.push_back(utf8_of_wide(data));
        }
        RegCloseKey(key);
    }
    std::vector<wchar_t> all(65536);
    if (QueryDosDeviceW(nullptr, all.data(), static_cast<DWORD>(all.size())))
        for (const wchar_t* p = all.data(); *p; p += wcslen(p) + 1)
            if (com_port_number(utf8_of_wide(p))) names.push_back(utf8_of_wide(p));
    return names;
}

// What the system says of a port: another program has it open when it refuses
// a second open, one of these tools holds it when its claim exists (Wine opens
// a port twice); a port that is not there does not exist.
void look_for_holder(SerialPortEntry& entry) {
    // A port named for the tools that the system does not list (a link of wine's, a driver
    // that does not register it) is one when it opens.
    if (entry.kind.empty()) entry.kind = "serial port, not listed by Windows";
    if (HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, port_claim_name(entry.path).c_str())) {
        CloseHandle(claim);
        entry.held = true;
        return;
    }
    HANDLE h = CreateFileW(wide_of_utf8(com_device_path(entry.path)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (error == ERROR_SUCCESS) return;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        entry.held = true;
    } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        entry.unusable = "does not exist";
    } else {
        entry.may_open = false;
        entry.access_hint = windows_error_text(error);
    }
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports(const std::vector<NamedPort>& named) {
    std::vector<SerialPortEntry> ports = merge_com_ports(ports_with_friendly_names(), system_port_names(), named);
    for (SerialPortEntry& entry : ports)
        if (entry.unusable.empty()) look_for_holder(entry);
    return ports;
}

bool same_serial_device(const std::string& first, const std::string& second) { return same_com_port(first, second); }

// Windows does not say which program has a COM port open.
std::string programs_holding(const std::string&) { return ""; }

// Windows has no stable name beside the COM port's own.
std::string stable_serial_name(const std::string&) { return ""; }

// Device Manager says what Windows knows of an adapter; nothing to add here.
std::vector<std::string> port_list_notes(const std::vector<SerialPortEntry>&) { return {}; }


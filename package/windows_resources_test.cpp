// Each program's version resource and manifest, read as Windows reads them
// from the programs built beside this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/windows_text.h"

namespace {

// The folder this test runs from: the build's top folder.
std::wstring build_folder() {
    // GetModuleFileNameW returns the length without the closing null, so the string takes exactly
    // n characters. The cut keeps the last separator: C:\build\x.exe gives C:\build\, and callers
    // append a folder name directly. With no separator, npos + 1 wraps to 0 and the result is
    // empty.
    wchar_t name[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, name, MAX_PATH);
    std::wstring path(name, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Looks in the 040904B0 string block alone; a value stored under another language and code page
// counts as absent. VerQueryValueW hands back a pointer into info, so the text is converted to a
// string of its own before returning. An absent or empty value gives "", which then fails the
// comparison in the test.
std::string version_value(const std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return "";
    return utf8_of_wide(static_cast<const wchar_t*>(value));
}

std::string manifest_of(const std::wstring& program) {
    // Mapped as data, so none of the program's code runs and its imports are not resolved.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return "";
    std::string text;
    // Resource type 24 is the manifest type. A resource has no closing null, so the length comes
    // from SizeofResource.
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
        if (HGLOBAL loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    // LockResource points into the mapped module, so the text had to be copied before this call.
    FreeLibrary(module);
    return text;
}

TEST(WindowsResources, EachProgramSaysItsProductVersionAndDescriptionAndHasItsManifest) {
    struct Program {
        const char* folder;
        const char* name;
        const char* description;
    };
    const Program programs[] = {
        {"radioprog", "radioprog", "writes a personality file into a radio and verifies it"},
        {"radioread", "radioread", "reads a radio into a personality file"},
        {"persprint", "persprint", "prints a personality file as a text report"},
        {"persedit", "persedit", "turns a personality file into a commented TOML text and back"},
        {"desk", "radiodesk", "the personality files, their form, report and run log in the browser"},
    };
    // The folder and the program's name are separate because they can differ: desk holds
    // radiodesk.exe.
    for (const auto& [folder, name, description] : programs) {
        SCOPED_TRACE(name);
        const std::wstring program = build_folder() + wide_of_utf8(folder) + L"\\" + wide_of_utf8(name) + L".exe";
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
        // An ASSERT ends the whole test, so programs later in the table go unchecked; the EXPECTs
        // below let the loop go on.
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
        EXPECT_EQ(version_value(info, L"ProductName"), "Radio programming package");
        EXPECT_EQ(version_value(info, L"ProductVersion"), RADIO_VERSION);
        EXPECT_EQ(version_value(info, L"FileVersion"), RADIO_VERSION);
        EXPECT_EQ(version_value(info, L"FileDescription"), description);
        EXPECT_EQ(version_value(info, L"OriginalFilename"), std::string(name) + ".exe");

        const std::string manifest = manifest_of(program);
        // The first two parts begin at the closing > of the start tag, so a namespace attribute
        // inside the tag does not matter.
        for (const char* part : {
                 ">true</longPathAware>",
                 ">UTF-8</activeCodePage>",
                 "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
                 "level=\"asInvoker\"",
             })
            EXPECT_NE(manifest.find(part), std::string::npos) << part << " not in:\n" << manifest;
    }
}

}  // namespace

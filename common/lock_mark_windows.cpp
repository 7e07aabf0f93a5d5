#include "common/lock_mark_windows.h"

#include "common/file_handle_windows.h"

namespace {

// Right after the lock's byte: one byte for each of the id's 32 bits, then
// the byte that says the mark is whole.
constexpr DWORD FIRST_BIT_OFFSET = 1;
constexpr DWORD ID_BITS = 32;
constexpr DWORD WHOLE_OFFSET = FIRST_BIT_OFFSET + ID_BITS;

OVERLAPPED at_byte(DWORD offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    at.OffsetHigh = LOCK_OFFSET_HIGH;
    return at;
}

// Waits while a reader tries the byte: its try holds it for a moment only.
bool lock_byte(HANDLE h, DWORD offset) {
    OVERLAPPED at = at_byte(offset);
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
}

void unlock_byte(HANDLE h, DWORD offset) {
    OVERLAPPED at = at_byte(offset);
    UnlockFileEx(h, 0, 1, 0, &at);
}

// Whether another handle holds the byte; trying it takes it for a moment.
bool byte_held(HANDLE h, DWORD offset) {
    OVERLAPPED at = at_byte(offset);
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        UnlockFileEx(h, 0, 1, 0, &at);
        return false;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool take_marked_lock(HANDLE h) {
    OVERLAPPED at = at_byte(0);
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return false;
    // The lock holds without the mark: a mark that cannot be made only leaves
    // the holder unnamed.
    const DWORD id = GetCurrentProcessId();
    for (DWORD bit = 0; bit < ID_BITS; ++bit)
        if ((id >> bit & 1) && !lock_byte(h, FIRST_BIT_OFFSET + bit)) return true;
    lock_byte(h, WHOLE_OFFSET);
    return true;
}

void clear_lock_mark(HANDLE h) { unlock_byte(h, WHOLE_OFFSET); }

DWORD marked_lock_holder(HANDLE h) {
    if (!byte_held(h, WHOLE_OFFSET)) return 0;
    DWORD id = 0;
    for (DWORD bit = 0; bit < ID_BITS; ++bit)
        if (byte_held(h, FIRST_BIT_OFFSET + bit)) id |= DWORD{1} << bit;
    // Still whole after the bits were read: they are one holder's.
    return byte_held(h, WHOLE_OFFSET) ? id : 0;
}

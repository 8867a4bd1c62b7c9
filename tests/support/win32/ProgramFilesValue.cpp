/*
 * Saves HKLM's ProgramFilesDir on construction and then sets it, or deletes it for an empty text.
 * The destructor writes back the saved text, or deletes the value if there was none, and closes
 * the key held open in between.
 */
#include "ProgramFilesValue.h"

#include "QorWide.h"

#include <cwchar>

namespace
{
const wchar_t kKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kValue[] = L"ProgramFilesDir";

void SetText(HKEY key, const wchar_t* text)
{
    // The byte count includes the terminating NUL that REG_SZ data carries.
    RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
}
} // namespace

ProgramFilesValue::ProgramFilesValue(const std::string& value)
{
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                    nullptr);
    // One wchar_t is held back, so the zero-filled m_old keeps a terminating NUL even when the
    // stored text fills the rest.
    DWORD bytes = sizeof m_old - sizeof(wchar_t);
    m_had = RegQueryValueExW(m_key, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(m_old),
                             &bytes) == ERROR_SUCCESS;
    if (value.empty())
        RegDeleteValueW(m_key, kValue);
    else
        SetText(m_key, QorWiden(value.c_str()).c_str());
}

ProgramFilesValue::~ProgramFilesValue()
{
    if (m_had)
        SetText(m_key, m_old);
    else
        RegDeleteValueW(m_key, kValue);
    RegCloseKey(m_key);
}

#pragma once
// What an Active Accessibility client asks of an object, for the tests that play a screen reader.
#include <windows.h>

#include <oleacc.h>

#include <string>

#include "QorWide.h"

namespace accessibletest
{
// The object itself, not one of its children.
inline VARIANT Self()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// The text of a BSTR that the caller owns, freed here; "" for none.
inline std::string Take(BSTR text)
{
    std::string s = text ? QorNarrow(text) : std::string();
    SysFreeString(text);
    return s;
}

// One of the object's texts (get_accName, get_accValue...); "" when it has none.
inline std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                        IAccessible* p)
{
    BSTR text = nullptr;
    (p->*get)(Self(), &text);
    return Take(text);
}
} // namespace accessibletest

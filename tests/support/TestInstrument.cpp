/*
 * Holds the shared part of TestInstrument: the destructor runs m_putBack, which each platform's
 * constructor sets, and UserLibraries builds on Libraries.
 */
#include "TestInstrument.h"

#include "QorPath.h"

TestInstrument::~TestInstrument()
{
    if (m_putBack)
        m_putBack();
}

std::string TestInstrument::UserLibraries() const
{
    return Libraries() + "User Libraries" + kQorPathDelim;
}

#include "TestInstrument.h"

TestInstrument::~TestInstrument()
{
    if (m_putBack)
        m_putBack();
}

// POSIX half of SageMaker: the library lives in the per-user support folder.
#include "SageMaker.h"

#include "QorDir.h"

bool SageMaker::SetStartFolder()
{
    QorDir support;
    return support.SetPath(kPathSupport) && m_dir_dest.SetPath(support.GetPath());
}

#include "SageMaker.h"

#include "QorString.h"

SageMaker::SageMaker() : m_dir_dest(), m_root{} {}

SageMaker::~SageMaker() = default;

bool SageMaker::InitFolder()
{
    if (m_root[0])
        return m_dir_dest.SetPath(m_root);
    if (!SetStartFolder() || !m_dir_dest.OpenFolder("Spectrasonics"))
        return false;
    if (!m_dir_dest.OpenFolder("SAGE") && !m_dir_dest.OpenAlias("SAGE"))
        return false;
    // When it cannot be made, "SAGE" itself serves as the root.
    m_dir_dest.CreateFolder("SAGE Libraries");
    return QorStrCopyWhole(m_root, sizeof m_root, m_dir_dest.GetPath());
}

bool SageMaker::FolderExist(const char* folder)
{
    if (!InitFolder())
        return false;
    m_dir_dest.CreateFolder("User Libraries");
    return m_dir_dest.OpenFolder(folder);
}

#pragma once
#include "QorError.h"
#include "QorPathLimits.h"

#include <cstdio>

// Writer of a suite's data.xml: a small streaming XML writer with the fixed elements that the
// instrument reads. Lines end in LF, no line is indented, and the file does not end with a
// line break. The file is written under a temporary name and only put in place by CloseFile.
class SageFile
{
  public:
    SageFile();
    // A file still open was never finished: it is removed, the one in place stays.
    virtual ~SageFile();
    SageFile(const SageFile&) = delete;
    SageFile& operator=(const SageFile&) = delete;

    // The line break written (in text mode, so the platform's own): "\n" unless set otherwise,
    // as for a file that the instrument of another platform reads.
    void SetLineBreak(const char* lineBreak) { m_lineBreak = lineBreak; }
    // Abandons a file still open, starts the file at path with its declaration line; false
    // when it cannot be created (every later write is then skipped).
    [[nodiscard]] bool OpenFile(const char* path);
    // Puts the file in place once its bytes are on the disk; false, with nothing put in place,
    // when it was not created or any write or the sync failed.
    [[nodiscard]] bool CloseFile();
    // Ends the file under its temporary name, neither synced nor put in place, for whoever puts
    // it in place later; false, with the temporary file removed, as for CloseFile.
    [[nodiscard]] bool FinishFile();
    // With syncs off, CloseFile puts the file in place without waiting for the disk: for
    // measuring the conversion itself. On after construction.
    void SetSyncs(bool bOn) { m_bSyncs = bOn; }
    // Whether a write of the open file has failed.
    bool WriteFailed() const { return m_error != QorErr::kNone; }
    // Why the file could not be created, written or put in place: the first failure.
    QorErr FileError() const { return m_error; }

    void OpenSuite(const char* name);
    void CloseSuite();
    void OpenLoop(const char* name, long dwStop);
    void CloseLoop();
    void AddSlice(long dwBegin, long dwEnd);
    void OpenSeq(float fTempo, int tpq, int tsn, int tsd);
    void AddStep(long dwBegin, long dwEnd, int index);
    void CloseSeq();
    // Writes an element given whole, from its start tag to its end tag, as the next child of the
    // open element.
    void AddElement(const char* element);

  protected:
    void CreateTag(const char* sTagname);
    // Writes ` KEY = "value"`; & < > and " in the value are written as entities.
    void AddAttribute(const char* sKey, const char* sVal);
    void AddAttribute(const char* sKey, int value);
    void AddAttribute(const char* sKey, long value);
    void CloseTag(const char* sTagname);
    // Writes text up to its NUL when a file is open.
    void Print(const char* text);

    int m_level;
    bool m_bSimpleClose;
    FILE* m_hFile;
    char m_dest[kQorLongPathSize];     // where the file goes once complete
    char m_destTemp[kQorLongPathSize + 20]; // where it is written until then: m_dest and a suffix
    QorErr m_error;
    const char* m_lineBreak;
    bool m_bSyncs;

  private:
    void Failed(QorErr err);
    bool EndFile(bool bSync);
    void Write(const char* bytes, size_t count);
    void Discard();
};

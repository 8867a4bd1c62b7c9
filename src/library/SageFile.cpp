/*
 * Writes data.xml through a FILE opened in text mode under a temporary name. OpenFile starts it,
 * the element calls write tags through CreateTag, AddAttribute and CloseTag, and CloseFile or
 * FinishFile ends it. m_level and m_bSimpleClose track whether the current start tag is still open
 * for attributes. m_error keeps the first failure; once it is set, writes still go on, but the
 * file is deleted at the end instead of being put in place.
 */
#include "SageFile.h"

#include "QevUtils.h"
#include "QorPath.h"
#include "QorString.h"
#include "QorSync.h"
#include "TempPath.h"

#include <cstdint>
#include <cstring>

SageFile::SageFile()
    : m_level(0), m_bSimpleClose(false), m_hFile(nullptr), m_dest{}, m_destTemp{},
      m_error(QorErr::kNone), m_lineBreak("\n"), m_bSyncs(true)
{
}

void SageFile::Failed(QorErr err)
{
    // Only the first failure is kept, so later ones do not hide its cause.
    if (m_error == QorErr::kNone)
        m_error = err;
}

SageFile::~SageFile()
{
    Discard();
}

void SageFile::Discard()
{
    if (!m_hFile)
        return;
    // The temporary file is deleted, so a half-written file never replaces the one at m_dest.
    fclose(m_hFile);
    m_hFile = nullptr;
    QevFileDelete(m_destTemp);
}

bool SageFile::OpenFile(const char* path)
{
    Discard();
    m_level = 0;
    // Level and error are reset, so a failure of the previous file no longer counts.
    m_error = QorErr::kNone;
    if (!path || !QorStrCopyWhole(m_dest, sizeof m_dest, path) ||
        !MakeTempPath(m_dest, m_destTemp, sizeof m_destTemp))
    {
        Failed(QorErr::kPathTooLong);
        return false;
    }
    // A leftover of a killed run goes first, whatever it is.
    QevFileDelete(m_destTemp);
    m_hFile = QorFileOpen(m_destTemp, "w");
    if (!m_hFile)
    {
        Failed(QorLastError());
        return false;
    }
    Print("<?xml version=\"1.0\" standalone=\"no\"?>");
    Print(m_lineBreak);
    return true;
}

bool SageFile::EndFile(bool bSync)
{
    if (!m_hFile)
    {
        Failed(QorErr::kOther);
        return false;
    }
    // Buffered bytes are pushed out first, so a full disk shows up here.
    if (fflush(m_hFile) != 0 || ferror(m_hFile))
        Failed(QorLastError());
    // The file is synced only when nothing has failed, since a failed file is deleted anyway.
    if (m_error == QorErr::kNone && bSync && !QorSyncStream(m_hFile))
        Failed(QorLastError());
    // Closed even after a failure, so the handle is released and the temporary file can be
    // deleted.
    if (fclose(m_hFile) != 0)
        Failed(QorLastError());
    m_hFile = nullptr;
    if (m_error != QorErr::kNone)
        QevFileDelete(m_destTemp);
    return m_error == QorErr::kNone;
}

bool SageFile::CloseFile()
{
    // A data.xml replaces the one in place only once its own bytes are on the disk.
    if (EndFile(m_bSyncs) && !QevFileRename(m_destTemp, m_dest))
    {
        // Reached only when EndFile succeeded but the rename failed; the temporary file goes and
        // the old data.xml stays.
        Failed(QorLastError());
        QevFileDelete(m_destTemp);
    }
    return m_error == QorErr::kNone;
}

bool SageFile::FinishFile()
{
    return EndFile(false);
}

void SageFile::Write(const char* bytes, size_t count)
{
    // Nothing is written without an open file, so writes after a failed OpenFile are skipped.
    if (m_hFile && count > 0 && fwrite(bytes, 1, count, m_hFile) != count)
        Failed(QorLastError());
}

void SageFile::Print(const char* text)
{
    Write(text, strlen(text));
}

void SageFile::CreateTag(const char* sTagname)
{
    if (m_level > 0)
    {
        // The parent's start tag is still open for attributes, so it is ended with > before its
        // first child.
        if (m_bSimpleClose)
            Print(">");
        Print(m_lineBreak);
    }
    Print("<");
    Print(sTagname);
    m_level++;
    // The new tag stays open for attributes until a child or CloseTag ends it.
    m_bSimpleClose = true;
}

void SageFile::AddAttribute(const char* sKey, const char* sVal)
{
    Print(" ");
    Print(sKey);
    Print(" = \"");
    const char* run = sVal;
    // Plain runs are written in one piece: for a&b, "a" is written, then &amp;, then "b" after the
    // loop.
    for (const char* c = sVal; *c; c++)
    {
        const char* entity = nullptr;
        switch (*c)
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        Write(run, c - run);
        Print(entity);
        run = c + 1;
    }
    Print(run);
    Print("\"");
}

void SageFile::AddAttribute(const char* sKey, int value)
{
    AddAttribute(sKey, static_cast<long>(value));
}

void SageFile::AddAttribute(const char* sKey, long value)
{
    char text[32];
    // 32 bytes hold any 64-bit long in decimal, with its sign.
    snprintf(text, sizeof text, "%ld", value);
    AddAttribute(sKey, text);
}

void SageFile::CloseTag(const char* sTagname)
{
    m_level--;
    // With no child since the start tag, the element ends as <TAG ... />. Example: LOOP then SLICE
    // writes <LOOP ...>, a line break, <SLICE ... />, then a line break and </LOOP>.
    if (m_bSimpleClose)
    {
        Print(" />");
        m_bSimpleClose = false;
        return;
    }
    Print(m_lineBreak);
    Print("</");
    Print(sTagname);
    Print(">");
}

void SageFile::OpenSuite(const char* name)
{
    CreateTag("LOOPSUITE");
    AddAttribute("NAME", name);
}

void SageFile::CloseSuite()
{
    CloseTag("LOOPSUITE");
}

void SageFile::OpenLoop(const char* name, long dwStop)
{
    CreateTag("LOOP");
    AddAttribute("START", 0);
    AddAttribute("STOP", dwStop);
    AddAttribute("AUDIOFILENAME", name);
    AddAttribute("NAME", name);
}

void SageFile::CloseLoop()
{
    CloseTag("LOOP");
}

void SageFile::AddSlice(long dwBegin, long dwEnd)
{
    CreateTag("SLICE");
    AddAttribute("BEGIN", dwBegin);
    AddAttribute("END", dwEnd);
    AddAttribute("CLASS", 0);
    CloseTag("SLICE");
}

void SageFile::OpenSeq(float fTempo, int tpq, int tsn, int tsd)
{
    // The instrument reads the tempo as the hexadecimal bits of the float.
    uint32_t bits;
    memcpy(&bits, &fTempo, sizeof bits);
    char text[16];
    // Width 8 in lowercase hex, padded with spaces when shorter: 120.0f gives 42f00000.
    snprintf(text, sizeof text, "%8x", static_cast<unsigned>(bits));
    CreateTag("SLICESEQ");
    AddAttribute("TEMPO", text);
    AddAttribute("TICKSPERQUARTER", tpq);
    AddAttribute("TIMESIGNUM", tsn);
    AddAttribute("TIMESIGDENOM", tsd);
}

void SageFile::AddStep(long dwBegin, long dwEnd, int index)
{
    CreateTag("SLICESEQSTEP");
    AddAttribute("BEGIN", dwBegin);
    AddAttribute("END", dwEnd);
    AddAttribute("SLICEINDEX", index);
    CloseTag("SLICESEQSTEP");
}

void SageFile::AddElement(const char* element)
{
    if (m_level > 0)
    {
        if (m_bSimpleClose)
            Print(">");
        Print(m_lineBreak);
    }
    for (const char* line = element; *line;)
    {
        // Each LF inside the element becomes m_lineBreak; the last line is written without one.
        const char* end = strchr(line, '\n');
        if (!end)
        {
            Print(line);
            break;
        }
        Write(line, static_cast<size_t>(end - line));
        Print(m_lineBreak);
        line = end + 1;
    }
    // The parent now has a child, so its CloseTag writes a full end tag; m_level is untouched
    // because the element is complete.
    m_bSimpleClose = false;
}

void SageFile::CloseSeq()
{
    CloseTag("SLICESEQ");
}

/*
 * Maps error codes of the standard library to the toolkit's failure reasons, and gives each reason
 * a short text for reporting.
 */
#include "QorError.h"

QorErr QorErrFromCode(const std::error_code& code)
{
    // A zero code means success.
    if (!code)
        return QorErr::kNone;
    struct Row
    {
        std::errc errc;
        QorErr err;
    };
    // Several codes may share one reason; the rows are tried in order and the first match wins.
    static const Row kRows[] = {
        {std::errc::no_such_file_or_directory, QorErr::kNotFound},
        {std::errc::permission_denied, QorErr::kNoPermission},
        {std::errc::operation_not_permitted, QorErr::kNoPermission},
        {std::errc::read_only_file_system, QorErr::kNoPermission},
        {std::errc::no_space_on_device, QorErr::kDiskFull},
        {std::errc::file_too_large, QorErr::kDiskFull},
        {std::errc::filename_too_long, QorErr::kPathTooLong},
        {std::errc::not_enough_memory, QorErr::kNoMemory},
        {std::errc::is_a_directory, QorErr::kNotAFile},
        {std::errc::not_a_directory, QorErr::kNotAFile},
        {std::errc::file_exists, QorErr::kInTheWay},
        {std::errc::value_too_large, QorErr::kTooLarge},
    };
    for (const Row& row : kRows)
    {
        // Comparing with an errc goes through the code's category, so a system code with the same
        // meaning matches too.
        if (code == row.errc)
            return row.err;
    }
    // Codes not in the table get the general reason.
    return QorErr::kOther;
}

const char* QorErrText(QorErr err)
{
    switch (err)
    {
    case QorErr::kNone:
        return "no error";
    case QorErr::kNotFound:
        return "file missing";
    case QorErr::kNoPermission:
        return "no permission";
    case QorErr::kDiskFull:
        return "disk full";
    case QorErr::kPathTooLong:
        return "path too long";
    case QorErr::kNoMemory:
        return "out of memory";
    case QorErr::kBadName:
        return "a name the file system cannot hold";
    case QorErr::kNotAFile:
        return "not a regular file";
    case QorErr::kTooLarge:
        return "file of 2 GiB or more";
    case QorErr::kInTheWay:
        return "a file is in the way";
    case QorErr::kOther:
        // kOther falls through to the general input or output text.
        break;
    }
    return "input or output error";
}

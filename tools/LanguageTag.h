#pragma once
// The language tags that a script's licences carry (<License lang='de'>), as the publisher's tool
// accepts them.
#include <string>

// Whether tag is an ISO 639-1 language, alone or followed by "-" or "_" and a region (two
// letters or three digits), a script (four letters) or a script and then a region: "de",
// "pt-BR", "pt_BR", "zh-Hans", "es-419".
bool KnownLanguageTag(const std::string& tag);

#pragma once
#include <initializer_list>
#include <string>
#include <vector>

// The installer's texts in the user's language. The English texts are the original texts of the
// catalogues (po/<lang>.po, compiled into <program folder>/locale/<lang>.mo); a language without a
// catalogue, or a text without a translation, stays English. The log and the exit statuses
// never go through here. Chosen once at start, before any other thread runs; read-only after.
class Translation
{
  public:
    // Chooses the language: code when it is not empty, else the user's own languages (platform
    // half), and loads the first of them that has a catalogue in programFolder's locale folder.
    static void Choose(const std::string& code, const std::string& programFolder);
    // The languages asked for, best first, as "ll" or "ll_RR", whether a catalogue was found
    // or not (a script's licence may still be in one of them).
    static const std::vector<std::string>& Wanted();
    // The language of the loaded catalogue; empty for English.
    static const std::string& Loaded();
    // The text in the chosen language.
    static const char* Text(const char* msgid);
    // The text in the chosen language with its placeholders filled in: "%s" takes the next
    // argument, "%N$s" the N-th (so that a translation may change the order), "%%" is "%".
    static std::string Format(const char* msgid, std::initializer_list<std::string> args);

    // A list of locale names ("de_DE.UTF-8:fr", "pt-BR") as language tags "ll" / "ll_RR", in
    // order; "C", "POSIX" and empty names are left out.
    static std::vector<std::string> Parse(const std::string& list);
    // One locale name or language tag as a tag of Parse's form: "de_DE.UTF-8" -> "de_DE",
    // "pt-br" -> "pt_BR"; the form in which tags are compared.
    static std::string Tag(const std::string& name);
    // "ll" of "ll_RR".
    static std::string Primary(const std::string& tag);
    // Fills in a format's placeholders as Format does, without translating it.
    static std::string Fill(const char* format, const std::vector<std::string>& args);

  private:
    // The user's preferred languages as a list for Parse (platform half).
    static std::string UserLanguages();
};

inline const char* Tr(const char* msgid)
{
    return Translation::Text(msgid);
}

inline std::string TrFormat(const char* msgid, std::initializer_list<std::string> args)
{
    return Translation::Format(msgid, args);
}

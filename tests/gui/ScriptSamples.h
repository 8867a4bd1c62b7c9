#pragma once
// Text in every script a publisher may name a product, a suite or a loop in, or write a licence
// in, for the drawing library's tests.

namespace guitest
{
struct Script
{
    const char* name;
    const char* text;
    bool bRightToLeft;
    bool bBreaksWithoutBlanks; // lines break between characters, as CJK and Thai do
};

inline const Script kScripts[] = {
    {"Japanese", "東京グルーヴのドラムとベースのループ集の使用許諾契約書です", false, true},
    {"Chinese", "东京律动鼓与贝斯循环素材库的最终用户许可协议全文", false, true},
    {"Korean", "도쿄 그루브 드럼 베이스 루프 라이브러리 사용권 계약서", false, false},
    {"Arabic", "هذه اتفاقية ترخيص المستخدم النهائي لمكتبة الإيقاعات", true, false},
    {"Hebrew", "זהו הסכם הרישיון למשתמש הקצה של ספריית הלופים", true, false},
    {"Thai", "ข้อตกลงการอนุญาตให้ใช้สิทธิ์สำหรับผู้ใช้ปลายทางของคลังเสียงนี้", false, true},
    {"Devanagari", "यह ड्रम और बेस लूप लाइब्रेरी का उपयोगकर्ता लाइसेंस समझौता है", false, false},
    {"Emoji", "Tokyo Grooves \xf0\x9f\xa5\x81 \xf0\x9f\x8e\xb9 \xe2\x9c\x93", false, false},
    {"Cyrillic", "Лицензионное соглашение с конечным пользователем", false, false},
};

// A code point in a private-use plane that no font of the system has.
inline const char kNoFont[] = "\xf4\x8f\xbf\xbd";
} // namespace guitest

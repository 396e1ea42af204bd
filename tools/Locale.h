#pragma once
// The system's language and locale names and the user's preferred languages for
// web content. Failures give empty texts or empty parts.
#include <string>

namespace Tools {
namespace SystemTools {

// HKCU\SOFTWARE\Microsoft\Internet Explorer\International "AcceptLanguage", or
// empty when it is missing or longer than 259 characters.
std::wstring GetIEAcceptLanguage();
// ISO 639 language and ISO 3166 country of the system default locale: "en-US".
std::wstring GetSystemLanguageTag();
// English language and country names and the ANSI code page of the system
// default locale: "English_United States.1252".
std::wstring GetSystemLocaleName();

}  // namespace SystemTools
}  // namespace Tools

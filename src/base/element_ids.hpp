#pragma once

// The element ids of the pages, in one table. An id is short and shared by every element of one
// kind (every document row is "e11"), so that pages, their tests and the benchmarks find an
// element by what it is; the hover names tell the elements of one kind apart.

namespace quillora_desk::element_ids {

inline constexpr const char* tool_button = "e1";
inline constexpr const char* preview_image = "e1";
inline constexpr const char* form_field = "e2";
inline constexpr const char* landing_language_button = "e3";
inline constexpr const char* get_started_button = "e4";
inline constexpr const char* landing_language_row = "e5";
inline constexpr const char* search_box = "e10";
inline constexpr const char* document_row = "e11";
inline constexpr const char* delete_button = "e12";
inline constexpr const char* format_button = "e13";
inline constexpr const char* settings_button = "e14";
inline constexpr const char* encryption_indicator = "e15";
inline constexpr const char* full_window_button = "e16";
inline constexpr const char* settings_languages_row = "e17";
inline constexpr const char* settings_language_row = "e18";
inline constexpr const char* settings_theme_row = "e19";
inline constexpr const char* settings_logout_row = "e20";
inline constexpr const char* settings_backdrop = "e21";
inline constexpr const char* delete_cancel = "e22";
inline constexpr const char* delete_confirm = "e23";
inline constexpr const char* lightbox = "e24";
inline constexpr const char* search_result_row = "e25";
inline constexpr const char* search_backdrop = "e26";
inline constexpr const char* switcher_row = "e27";
inline constexpr const char* share_backdrop = "e28";
inline constexpr const char* share_cancel = "e29";
inline constexpr const char* share_publish = "e30";
inline constexpr const char* encryption_backdrop = "e31";
inline constexpr const char* encryption_cancel = "e32";
inline constexpr const char* encryption_confirm = "e33";

}  // namespace quillora_desk::element_ids

/*
 * Checks the translation table's shape (its row count, strictly increasing keys, non-empty texts
 * and texts that differ from English) and then the lookup and placeholder rules of t() and
 * t_args(), comparing exact output strings in all three languages.
 */
#include "src/i18n/i18n.hpp"

#include <gtest/gtest.h>

namespace quillora_desk::i18n {
namespace {

TEST(Translations, OneHundredFortyFourSortedUniqueKeysWithAllThreeTexts) {
    // The exact row count: it has to change with every row added to or removed from the table.
    ASSERT_EQ(i18n::TRANSLATIONS.size(), 149u);
    for (std::size_t i = 0; i < i18n::TRANSLATIONS.size(); ++i) {
        const auto& row = i18n::TRANSLATIONS[i];
        if (i > 0) {
            // A strict less-than between neighbours proves both the byte order and that no key is
            // repeated.
            EXPECT_LT(i18n::TRANSLATIONS[i - 1].key, row.key);
        }
        EXPECT_FALSE(row.en.empty() || row.zh.empty() || row.ja.empty()) << row.key;
    }
    // Every row says its text in each language; only the example address is the same in all.
    for (const auto& row : i18n::TRANSLATIONS) {
        // This key's text is the same example address in every language, so it is the one row
        // exempt from the "translated" check.
        if (row.key == "auth.emailPlaceholder") continue;
        EXPECT_NE(row.zh, row.en) << row.key;
        EXPECT_NE(row.ja, row.en) << row.key;
    }
    EXPECT_EQ(i18n::TRANSLATIONS.front().key, "auth.backToLogin");
    EXPECT_EQ(i18n::TRANSLATIONS.back().key, "toolbar.showSidebar");
}

TEST(Translations, LookupByLocaleAndMissingKeys) {
    EXPECT_EQ(i18n::t(0, "status.synced"), "Synced");
    EXPECT_EQ(i18n::t(1, "status.synced"), "已同步");
    EXPECT_EQ(i18n::t(2, "status.error"), "同期エラー");
    EXPECT_EQ(i18n::t(0, "landing.footer"), "Quillora &mdash; Write. Nothing else.");
    for (std::uint8_t locale : {0, 1, 2}) {
        EXPECT_EQ(i18n::t(locale, "no.such.key"), "no.such.key");
        // A trailing space makes a different key, which falls back to itself.
        EXPECT_EQ(i18n::t(locale, "status.synced "), "status.synced ");
    }
}

TEST(Translations, PlaceholdersAreReplacedOnceAndOnlyByName) {
    EXPECT_EQ(i18n::t_args(0, "auth.resendIn", "seconds", "42"), "Resend in 42s");
    EXPECT_EQ(i18n::t_args(1, "auth.resendIn", "seconds", "42"), "42秒后重发");
    // The value contains the placeholder's own name, yet it is inserted literally; this shows
    // values are never rescanned.
    EXPECT_EQ(i18n::t_args(0, "delete.description", "title", "{title}"),
              "Are you sure you want to delete \"{title}\"? This action cannot be undone.");
    // "user" is not "username": a name has to match the whole text between the braces, so the text
    // keeps its placeholder.
    EXPECT_EQ(i18n::t_args(0, "share.publishAs", "user", "x"), "Publishing as @{username}");
    EXPECT_EQ(i18n::t_args(2, "share.publishAs", "username", "ada"), "@ada として公開");
    // A missing key is its own template, so its placeholders are still filled.
    EXPECT_EQ(i18n::t_args(0, "missing.{k}", "k", "v"), "missing.v");
    EXPECT_EQ(i18n::t_args(1, "editor.storeMovedAside", "path", "/h/docs.json.broken-1"),
              "无法读取 docs.json，已将其原样移至 /h/docs.json.broken-1");
}

TEST(Translations, SeveralPlaceholdersAreEachReplacedByTheirOwnValue) {
    const auto failed = [](std::uint8_t locale) {
        return i18n::t_args(locale, "editor.saveFailed",
                            {{"folder", "/h/.quillora-desk"},
                             {"reason", "{path}"},
                             {"path", "/s/docs.recovery-1.json"}});
    };
    EXPECT_EQ(failed(0),
              "Could not save to /h/.quillora-desk: {path}. Your documents are kept in "
              "/s/docs.recovery-1.json");
    EXPECT_EQ(failed(1),
              "无法保存到 /h/.quillora-desk：{path}。你的文档已保存在 /s/docs.recovery-1.json");
    EXPECT_EQ(failed(2),
              "/h/.quillora-desk に保存できませんでした（{path}）。ドキュメントは "
              "/s/docs.recovery-1.json に保管されています");
    // Trace: the first {x} becomes "1"; {y} becomes the literal "{x}", which is not rescanned; the
    // second {x} becomes "1"; the final "{z" has no closing brace, so it is copied unchanged.
    EXPECT_EQ(i18n::t_args(0, "a {x} {y} {x} {z", {{"x", "1"}, {"y", "{x}"}}), "a 1 {x} 1 {z");
}

}  // namespace
}  // namespace quillora_desk::i18n

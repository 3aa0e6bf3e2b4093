/*
 * Holds the interface texts as one static table of rows, each a dotted key with its English,
 * Chinese and Japanese text, and exposes that table through TRANSLATIONS. t() finds a key's row by
 * scanning the table and picks the column by locale, falling back to the key itself. t_args()
 * calls t() and then fills "{name}" placeholders from named arguments in one left-to-right pass
 * over the looked-up text. All texts are string literals, so the views t() returns stay valid for
 * the whole program, except the fallback, which views the caller's key.
 */
#include "src/i18n/i18n.hpp"

namespace quillora_desk::i18n {

namespace {

// Rows must stay in strictly ascending byte order of key with no duplicate keys, and every text
// must be non-empty; the test asserts both, and it also asserts the exact row count, so adding or
// removing a row means updating it. Placeholder names such as {seconds}, {title} or {paths} must
// be spelled exactly as callers pass them to t_args(), because names are matched whole. Texts are
// returned as written, so the "&mdash;" in the footer rows reaches the caller as those seven
// characters.
constexpr TranslationRow ROWS[] = {
    {"auth.backToLogin", "Back to login", "返回登录", "ログインに戻る"},
    {"auth.changeEmail", "Change email", "更换邮箱", "メールアドレスを変更"},
    {"auth.checkEmail", "Check your email", "查看你的邮箱", "メールを確認してください"},
    {"auth.codeSentTo", "We sent a 6-digit code to", "我们已将 6 位验证码发送至",
     "6 桁のコードを送信しました:"},
    {"auth.continue", "Continue", "继续", "続行"},
    {"auth.email", "Email", "邮箱", "メールアドレス"},
    {"auth.emailPlaceholder", "you@example.com", "you@example.com", "you@example.com"},
    {"auth.google", "Continue with Google", "使用 Google 登录", "Google で続行"},
    {"auth.googleNotice", "Google OAuth opens in the browser", "Google OAuth 将在浏览器中打开",
     "Google OAuth はブラウザで開きます"},
    {"auth.googleSigningIn", "Signing in with Google...", "正在使用 Google 登录...",
     "Google でサインイン中..."},
    {"auth.or", "or", "或", "または"},
    {"auth.resendCode", "Resend code", "重新发送验证码", "コードを再送信"},
    {"auth.resendIn", "Resend in {seconds}s", "{seconds}秒后重发", "{seconds}秒後に再送信"},
    {"auth.sending", "Sending...", "发送中...", "送信中..."},
    {"auth.subtitle", "Enter your email to continue", "输入邮箱以继续",
     "続行するにはメールアドレスを入力してください"},
    {"auth.title", "Get started", "开始使用", "はじめる"},
    {"cm.all", "All", "全部", "すべて"},
    {"cm.byWord", "By word", "全词匹配", "単語単位"},
    {"cm.close", "Close", "关闭", "閉じる"},
    {"cm.find", "Find", "查找", "検索"},
    {"cm.go", "Go", "跳转", "移動"},
    {"cm.goToLine", "Go to line", "跳转到行", "行へ移動"},
    {"cm.matchCase", "Match case", "区分大小写", "大文字と小文字を区別"},
    {"cm.next", "Next", "下一个", "次へ"},
    {"cm.previous", "Previous", "上一个", "前へ"},
    {"cm.regexp", "Regexp", "正则表达式", "正規表現"},
    {"cm.replace", "Replace", "替换", "置換"},
    {"cm.replaceAll", "Replace all", "全部替换", "すべて置換"},
    {"cm.replaceBtn", "Replace", "替换", "置換"},
    {"delete.cancel", "Cancel", "取消", "キャンセル"},
    {"delete.confirm", "Delete", "删除", "削除"},
    {"delete.description",
     "Are you sure you want to delete \"{title}\"? This action cannot be undone.",
     "确定要删除「{title}」吗？此操作无法撤销。",
     "「{title}」を削除しますか？この操作は取り消せません。"},
    {"delete.title", "Confirm delete", "确认删除", "削除の確認"},
    {"e2ee.activeDesc",
     "Encrypted sync is active. Documents are encrypted before uploading to the cloud.",
     "加密同步已启用。文档在上传到云端之前会先加密。",
     "暗号化同期が有効です。ドキュメントはクラウドにアップロードされる前に暗号化されます。"},
    {"e2ee.activeInfo", "Your documents are end-to-end encrypted.", "你的文档已端到端加密。",
     "ドキュメントはエンドツーエンドで暗号化されています。"},
    {"e2ee.cancel", "Cancel", "取消", "キャンセル"},
    {"e2ee.confirmDisable", "Disable encryption", "停用加密", "暗号化を無効にする"},
    {"e2ee.confirmPassphrase", "Confirm passphrase", "确认口令", "パスフレーズの確認"},
    {"e2ee.confirmPlaceholder", "Enter passphrase again", "再次输入口令",
     "パスフレーズをもう一度入力"},
    {"e2ee.disable", "Disable", "停用", "無効にする"},
    {"e2ee.disableDesc", "Your documents will be stored and synced without encryption.",
     "你的文档将以未加密的方式存储和同步。", "ドキュメントは暗号化されずに保存・同期されます。"},
    {"e2ee.disableTitle", "Disable encryption?", "停用加密？", "暗号化を無効にしますか？"},
    {"e2ee.enable", "Enable encryption", "启用加密", "暗号化を有効にする"},
    {"e2ee.enterPassphrase", "Enter your passphrase", "输入你的口令", "パスフレーズを入力"},
    {"e2ee.lock", "Lock", "锁定", "ロック"},
    {"e2ee.mismatch", "Passphrases do not match", "两次输入的口令不一致",
     "パスフレーズが一致しません"},
    {"e2ee.needsVerify", "Enter your passphrase to unlock your documents on this device.",
     "请输入口令以在此设备上解锁文档。",
     "このデバイスでドキュメントのロックを解除するには、パスフレーズを入力してください。"},
    {"e2ee.passphrase", "Passphrase", "口令", "パスフレーズ"},
    {"e2ee.passphrasePlaceholder", "Enter a strong passphrase", "输入一个强口令",
     "強力なパスフレーズを入力"},
    {"e2ee.setupDesc",
     "Set a passphrase to encrypt your documents. Encryption and decryption happen entirely on "
     "your device — your passphrase never leaves this device, and the cloud has no way to access "
     "your content.",
     "设置一个口令来加密你的文档。加密和解密完全在你的设备上进行——口令不会离开此设备，云端也无法访"
     "问你的内容。",
     "パスフレーズを設定してドキュメントを暗号化します。暗号化と復号はすべてデバイス上で行われます"
     "。パスフレーズがこのデバイスの外に出ることはなく、クラウドからコンテンツにアクセスすることは"
     "できません。"},
    {"e2ee.title", "End-to-End Encryption", "端到端加密", "エンドツーエンド暗号化"},
    {"e2ee.tooShort", "Passphrase must be at least 6 characters", "口令至少需要 6 个字符",
     "パスフレーズは6文字以上必要です"},
    {"e2ee.unlock", "Unlock", "解锁", "ロック解除"},
    {"e2ee.unlockDesc", "Enter your passphrase to decrypt your documents.",
     "输入口令以解密你的文档。", "パスフレーズを入力してドキュメントを復号します。"},
    {"e2ee.verifyNow", "Verify now", "立即验证", "今すぐ確認"},
    {"e2ee.warning",
     "If you forget your passphrase, your encrypted data cannot be recovered. Please store it "
     "safely.",
     "如果忘记口令，加密的数据将无法恢复。请妥善保管。",
     "パスフレーズを忘れると、暗号化されたデータは復元できません。安全な場所に保管してください。"},
    {"e2ee.wrongPassphrase", "Wrong passphrase", "口令错误", "パスフレーズが正しくありません"},
    {"editor.emptyState", "Select or create a document", "选择或新建一个文档",
     "ドキュメントを選択または作成してください"},
    {"editor.loading", "Loading...", "加载中...", "読み込み中..."},
    {"editor.newDocument", "New document", "新建文档", "新規ドキュメント"},
    {"editor.placeholder", "# Start typing markdown...", "# 输入 Markdown 开始写作…",
     "# Markdown を入力…"},
    {"editor.recoveryCopies",
     "Documents that could not be saved in an earlier session are kept in {paths}",
     "之前未能保存的文档保存在 {paths}",
     "以前のセッションで保存できなかったドキュメントは {paths} に保管されています"},
    {"editor.recoveryMerged",
     "Documents that an earlier session could not save were merged in from {paths}",
     "已从 {paths} 合并之前未能保存的文档",
     "以前のセッションで保存できなかったドキュメントを {paths} から統合しました"},
    {"editor.saveFailed", "Could not save to {folder}: {reason}. Your documents are kept in {path}",
     "无法保存到 {folder}：{reason}。你的文档已保存在 {path}",
     "{folder} に保存できませんでした（{reason}）。ドキュメントは {path} に保管されています"},
    {"editor.saveFailedNoCopy",
     "Could not save to {folder}: {reason}. No copy could be kept either: keep this window open",
     "无法保存到 {folder}：{reason}。也无法另存副本：请不要关闭此窗口",
     "{folder} "
     "に保存できませんでした（{reason}"
     "）。コピーも保管できませんでした。このウィンドウを閉じないでください"},
    {"editor.storeLinkMovedAside",
     "docs.json is a link to {target}, which could not be read. The link was moved to {path}; "
     "{target} was left untouched",
     "docs.json 是指向 {target} 的链接，无法读取。已将该链接移至 {path}，{target} 未被改动",
     "docs.json は {target} へのリンクですが、読み込めませんでした。リンクを {path} "
     "に移動し、{target} は変更していません"},
    {"editor.storeLinkRepaired",
     "docs.json is a link to {target}, which held text that is not valid UTF-8, shown here with "
     "replacement characters. The link was moved to {path}; {target} was left untouched",
     "docs.json 是指向 {target} 的链接，其中有无效的 UTF-8 "
     "文本，此处以替换字符显示。已将该链接移至 "
     "{path}，{target} 未被改动",
     "docs.json は {target} へのリンクで、無効な UTF-8 "
     "のテキストがあったため、置換文字で表示しています。リンクを {path} に移動し、{target} "
     "は変更していません"},
    {"editor.storeLinkSalvaged",
     "docs.json is a link to {target}, which was damaged: the documents that could be read "
     "({count}) are shown. The link was moved to {path}; {target} was left untouched",
     "docs.json 是指向 {target} 的链接，该文件已损坏：已显示可读取的文档（{count} "
     "篇）。已将该链接移至 {path}，{target} 未被改动",
     "docs.json は {target} へのリンクですが、破損していました。読み込めたドキュメント（{count} "
     "件）を表示しています。リンクを {path} に移動し、{target} は変更していません"},
    {"editor.storeMovedAside", "docs.json could not be read. It was moved, unchanged, to {path}",
     "无法读取 docs.json，已将其原样移至 {path}",
     "docs.json を読み込めなかったため、そのまま {path} に移動しました"},
    {"editor.storeRepaired",
     "docs.json held text that is not valid UTF-8, shown here with replacement characters. The "
     "original was moved, unchanged, to {path}",
     "docs.json 中有无效的 UTF-8 文本，此处以替换字符显示。原文件已原样移至 {path}",
     "docs.json に無効な UTF-8 "
     "のテキストがあったため、置換文字で表示しています。元のファイルはそのまま {path} "
     "に移動しました"},
    {"editor.storeSalvaged",
     "docs.json was damaged: the documents that could be read ({count}) are shown. The original "
     "was moved, unchanged, to {path}",
     "docs.json 已损坏：已显示可读取的文档（{count} 篇）。原文件已原样移至 {path}",
     "docs.json が破損していました。読み込めたドキュメント（{count} "
     "件）を表示しています。元のファイルはそのまま {path} に移動しました"},
    {"landing.cta", "Start writing free", "免费开始写作", "無料で書き始める"},
    {"landing.feature.e2ee.desc", "Encrypt your notes with a passphrase only you know.",
     "用只有你知道的口令加密笔记。", "あなただけが知るパスフレーズでノートを暗号化。"},
    {"landing.feature.e2ee.title", "End-to-end encrypted", "端到端加密", "エンドツーエンド暗号化"},
    {"landing.feature.instant.desc", "Opens in milliseconds. No loading screens.",
     "毫秒级启动，没有加载画面。", "ミリ秒で起動。読み込み画面はありません。"},
    {"landing.feature.instant.title", "Instant launch", "极速启动", "瞬時起動"},
    {"landing.feature.local.desc", "Your writing lives on your device first.",
     "你的文字首先保存在你的设备上。", "文章はまずあなたのデバイスに保存されます。"},
    {"landing.feature.local.title", "Local first", "本地优先", "ローカルファースト"},
    {"landing.feature.markdown.desc", "Markdown with live preview, math and code.",
     "支持实时预览、数学公式和代码的 Markdown。",
     "ライブプレビュー、数式、コードに対応した Markdown。"},
    {"landing.feature.markdown.title", "Pure Markdown", "纯粹的 Markdown", "ピュアな Markdown"},
    {"landing.feature.sync.desc", "Syncs across your devices when you are online.",
     "联网时在你的设备之间同步。", "オンライン時にデバイス間で同期します。"},
    {"landing.feature.sync.title", "Seamless sync", "无缝同步", "シームレスな同期"},
    {"landing.footer", "Quillora &mdash; Write. Nothing else.",
     "Quillora &mdash; 只管写作，别无他物。", "Quillora &mdash; 書くこと、それだけ。"},
    {"landing.getStarted", "Get started", "开始使用", "はじめる"},
    {"landing.headline", "Write. Nothing else.", "只管写作，别无他物。", "書くこと、それだけ。"},
    {"landing.hero.line1", "Write.", "只管写作，", "書くこと、"},
    {"landing.hero.line2", "Nothing else.", "别无他物。", "それだけ。"},
    {"landing.nav.about", "About", "关于", "概要"},
    {"landing.nav.features", "Features", "功能", "機能"},
    {"landing.subheadline", "A minimal, blazing-fast Markdown editor.",
     "一款极简、极速的 Markdown 编辑器。", "ミニマルで超高速な Markdown エディター。"},
    {"landing.tagline", "Minimal Markdown Editor · Instant Launch · Local First · E2E Encrypted",
     "极简 Markdown 编辑器 · 极速启动 · 本地优先 · 端到端加密",
     "ミニマル Markdown エディター · 瞬時起動 · ローカルファースト · E2E暗号化"},
    {"search.noResults", "No results found", "未找到结果", "結果が見つかりません"},
    {"search.placeholder", "Search documents...", "搜索文档...", "ドキュメントを検索..."},
    {"share.cancel", "Cancel", "取消", "キャンセル"},
    {"share.confirm", "Confirm", "确认", "確認"},
    {"share.description", "Publish this article and get a shareable link.",
     "发布这篇文章并获得可分享的链接。", "この記事を公開して共有リンクを取得します。"},
    {"share.listed", "Listed on your profile", "在个人主页展示", "プロフィールに掲載"},
    {"share.publish", "Publish", "发布", "公開"},
    {"share.publishAs", "Publishing as @{username}", "将以 @{username} 身份发布",
     "@{username} として公開"},
    {"share.published", "Published", "已发布", "公開済み"},
    {"share.publishing", "Publishing...", "发布中...", "公開中..."},
    {"share.remove", "Unpublish", "取消发布", "公開を取り消す"},
    {"share.saving", "Saving...", "保存中...", "保存中..."},
    {"share.setUsername", "Set a username", "设置用户名", "ユーザー名を設定"},
    {"share.title", "Share article", "分享文章", "記事を共有"},
    {"share.update", "Update", "更新", "更新"},
    {"share.usernameAvailable", "Username is available", "用户名可用",
     "このユーザー名は使用できます"},
    {"share.usernameChecking", "Checking...", "检查中...", "確認中..."},
    {"share.usernameHint", "Lowercase letters, numbers and hyphens only",
     "仅限小写字母、数字和连字符", "小文字・数字・ハイフンのみ"},
    {"share.usernameInvalid", "Invalid username", "用户名无效", "無効なユーザー名です"},
    {"share.usernamePlaceholder", "username", "用户名", "ユーザー名"},
    {"share.usernameTaken", "Username is taken", "用户名已被占用",
     "このユーザー名は使用されています"},
    {"sidebar.noDocuments", "No documents yet", "暂无文档", "ドキュメントがありません"},
    {"sidebar.search", "Search...", "搜索...", "検索..."},
    {"status.chars", "chars", "字符", "文字"},
    {"status.encrypted", "Encrypted", "已加密", "暗号化済み"},
    {"status.error", "Sync error", "同步出错", "同期エラー"},
    {"status.notEncrypted", "Not encrypted", "未加密", "未暗号化"},
    {"status.offline", "Offline", "离线", "オフライン"},
    {"status.synced", "Synced", "已同步", "同期済み"},
    {"status.syncing", "Syncing...", "同步中...", "同期中..."},
    {"status.words", "words", "词", "語"},
    {"switcher.title", "Recent Documents", "最近文档", "最近のドキュメント"},
    {"toolbar.about", "About", "关于", "概要"},
    {"toolbar.bold", "Bold", "粗体", "太字"},
    {"toolbar.bulletList", "Bullet list", "无序列表", "箇条書き"},
    {"toolbar.code", "Code", "代码", "コード"},
    {"toolbar.darkMode", "Dark mode", "深色模式", "ダークモード"},
    {"toolbar.e2ee", "Encryption", "加密", "暗号化"},
    {"toolbar.editor", "Editor", "编辑器", "エディター"},
    {"toolbar.exitFullscreen", "Exit full screen", "退出全屏", "全画面表示を終了"},
    {"toolbar.fullscreen", "Full screen", "全屏", "全画面表示"},
    {"toolbar.h1", "Heading 1", "一级标题", "見出し 1"},
    {"toolbar.h2", "Heading 2", "二级标题", "見出し 2"},
    {"toolbar.hidePreview", "Hide preview", "隐藏预览", "プレビューを隠す"},
    {"toolbar.hideSidebar", "Hide sidebar", "隐藏侧边栏", "サイドバーを隠す"},
    {"toolbar.insertImage", "Insert image", "插入图片", "画像を挿入"},
    {"toolbar.italic", "Italic", "斜体", "斜体"},
    {"toolbar.language", "Language", "语言", "言語"},
    {"toolbar.lightMode", "Light mode", "浅色模式", "ライトモード"},
    {"toolbar.link", "Link", "链接", "リンク"},
    {"toolbar.logout", "Logout", "退出登录", "ログアウト"},
    {"toolbar.numberedList", "Numbered list", "有序列表", "番号付きリスト"},
    {"toolbar.preview", "Preview", "预览", "プレビュー"},
    {"toolbar.quote", "Quote", "引用", "引用"},
    {"toolbar.settings", "Settings", "设置", "設定"},
    {"toolbar.share", "Share", "分享", "共有"},
    {"toolbar.showPreview", "Show preview", "显示预览", "プレビューを表示"},
    {"toolbar.showSidebar", "Show sidebar", "显示侧边栏", "サイドバーを表示"},
};

}  // namespace

// Defined outside the unnamed namespace so that it is the object the header's extern declaration
// names; it views ROWS, so its size and order are those of ROWS.
const std::span<const TranslationRow> TRANSLATIONS{ROWS};

// Any locale other than 1 or 2, including values above 2, falls to the English column. For
// example, t(1, "status.synced") finds that row and returns its Chinese text, while t(7,
// "status.synced") returns "Synced".
std::string_view t(std::uint8_t locale, std::string_view key) {
    // A linear scan over every row, stopping at the first row whose key matches; the table's sort
    // order is not used here, so the cost grows with the row count on each call.
    for (const TranslationRow& row : ROWS) {
        // Keys compare by exact bytes: a key with a trailing space or different letter case
        // matches no row.
        if (row.key != key) continue;
        switch (locale) {
            case 1:
                return row.zh;
            case 2:
                return row.ja;
            default:
                return row.en;
        }
    }
    // No row matched: the key is returned as its own text, so an untranslated key shows up visibly
    // in the interface instead of an empty string. The view points into the caller's argument, not
    // into the table.
    return key;
}

// Wraps the single name and value in a one-element list, so both overloads share one placeholder
// routine and behave the same.
std::string t_args(std::uint8_t locale, std::string_view key, std::string_view name,
                   std::string_view value) {
    // The Arg views only borrow `name` and `value`, which outlive this call, so nothing dangles.
    return t_args(locale, key, {Arg{name, value}});
}

std::string t_args(std::uint8_t locale, std::string_view key, std::initializer_list<Arg> args) {
    // The template is whatever t() returns, so a key with no row is itself scanned for
    // placeholders: t_args(0, "missing.{k}", "k", "v") gives "missing.v".
    const std::string_view text = t(locale, key);
    std::string out;
    // The template's size is only a first guess: values can be longer or shorter than the
    // placeholders they replace.
    out.reserve(text.size());
    // `pos` marks the first template byte not yet copied to `out`; text before it has already been
    // copied or replaced.
    std::size_t pos = 0;
    // Only the template is scanned, never `out`, so a value that itself contains "{name}" is
    // copied as it stands and not replaced again. After a placeholder that no argument names, the
    // search resumes one byte past its '{', so a '{' inside the unmatched text is tried again as
    // an opener.
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        // The name runs up to the first '}' after the opener; "{a{b}" therefore reads the name
        // "a{b", which matches no argument, and the scan then retries from the inner '{' and reads
        // "b".
        const std::size_t close = text.find('}', open + 1);
        // A '{' with no '}' after it ends the scan: that brace and everything after it are copied
        // verbatim by the final append.
        if (close == std::string_view::npos) break;
        // The name is taken without trimming, so "{ title }" names " title " and matches no
        // argument whose name is "title".
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // The first argument with the matching name wins; a later duplicate name is never used. A
        // placeholder that no argument names is left in the text, braces and all.
        for (const Arg& arg : args) {
            if (arg.name != name) continue;
            // Copies the template text between the previous cut and this '{', then the value in
            // place of the placeholder.
            out.append(text.substr(pos, open - pos)).append(arg.value);
            // Tracing "a {x} {y}" with x=1 and y="{x}": the first match copies "a " and "1" and
            // sets pos to 5; the second copies " " and "{x}" and sets pos to 9, so the result is
            // "a 1 {x}".
            pos = close + 1;
            // Setting `open` to the closing brace makes the loop's next find start just past it,
            // so the replaced placeholder is not scanned again.
            open = close;
            break;
        }
    }
    // Copies whatever follows the last replaced placeholder, including any unmatched placeholders
    // and an unclosed '{'; with no placeholders at all, this is the whole template.
    out.append(text.substr(pos));
    return out;
}

}  // namespace quillora_desk::i18n

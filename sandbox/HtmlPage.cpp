/*
 * Builds a complete HTML document by appending to one string, with the style sheet inline so that
 * no second request is needed. The title and the back link are escaped here, but the body is
 * inserted as markup, so whoever builds the body must escape the data in it.
 */
#include "sandbox/HtmlPage.h"

namespace sandbox {

std::string HtmlPage::escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Each source character is examined once, so the ampersand of an inserted reference is not
    // escaped again: "<&" becomes "&lt;&amp;". The bytes of multi-byte UTF-8 characters match no
    // case and pass through unchanged.
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

WebPage HtmlPage::make(int status, std::string_view title, std::string_view bodyMarkup, std::string_view backLink) {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    html += escape(title);
    html +=
        "</title><style>"
        "body{margin:0;background:#f4f5f7;color:#222;font:15px 'Noto Sans CJK SC','DejaVu Sans',sans-serif}"
        ".bar{position:relative;height:48px;background:#1e88e5;color:#fff;text-align:center;line-height:48px;"
        "font-size:17px}"
        ".back{position:absolute;left:0;top:0;width:96px;height:48px;color:#fff;text-decoration:none;"
        "text-align:left;padding-left:14px;box-sizing:border-box}"
        ".card{background:#fff;margin:12px;padding:12px 14px;border-radius:6px}"
        ".row{padding:6px 0;border-bottom:1px solid #eee}.row:last-child{border-bottom:0}"
        ".key{color:#888;display:inline-block;width:84px}"
        ".action{display:block;margin:16px 12px;height:44px;line-height:44px;background:#1e88e5;color:#fff;"
        "text-align:center;text-decoration:none;border-radius:6px}"
        ".action.confirm{background:#43a047}"
        ".error{color:#c62828}"
        "</style></head><body><div class=\"bar\">";
    if (!backLink.empty()) {
        // Escaping the quotes keeps the address inside its href attribute.
        html += "<a class=\"back\" id=\"back\" href=\"" + escape(backLink) + "\">&#8249; 返回</a>";
    }
    html += escape(title);
    html += "</div>";
    // Escaping here would show the caller's tags as text.
    html += bodyMarkup;
    html += "</body></html>";
    return WebPage{status, "text/html; charset=utf-8", std::move(html)};
}

}  // namespace sandbox

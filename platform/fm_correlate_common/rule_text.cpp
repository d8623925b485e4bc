/*
 * Reads a rule's XML text with pugixml, all or nothing: the conditions collect in a local list
 * that joins the caller's only once the last one has parsed.
 */
#include "fm_correlate_common/rule_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pugixml.hpp>

namespace Norvfm {
namespace host {
namespace {

bool ParseKind(const char* text, int32_t& kind) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Where long has 64 bits, strtol takes 3000000000 without an error, so the int32_t range needs
    // its own check; the end test refuses "2x".
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    kind = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool ParseRuleText(const std::string& text, std::list<RuleCondition_t>& conditions) {
    pugi::xml_document document;
    // Default options: no DOCTYPE is processed, so a text names no outside entity.
    if (!document.load_buffer(text.data(), text.size())) return false;
    const pugi::xml_node rule = document.document_element();
    if (std::string(rule.name()) != "rule") return false;
    std::list<RuleCondition_t> parsed;
    for (const pugi::xml_node condition : rule.children("condition")) {
        RuleCondition_t item;
        // A missing kind comes back as nullptr, which ParseKind refuses; a missing fdn is let
        // through as empty text.
        if (!ParseKind(condition.attribute("kind").as_string(nullptr), item.kind)) return false;
        item.fdn = condition.attribute("fdn").as_string();
        parsed.push_back(std::move(item));
    }
    conditions.splice(conditions.end(), parsed);
    return true;
}

}  // namespace host
}  // namespace Norvfm

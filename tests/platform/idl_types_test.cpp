// Every host IDL type travels through an event attribute and a copied Any unchanged, and only its own
// extraction takes it out again.
#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "Common.hh"
#include "EAM.hh"
#include "FM.hh"
#include "InterSM.hh"
#include "SMCommon.hh"
#include "em_client/event_base.h"
#include "em_client/orb_init.h"
#include "fm_common/string_convert.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class IdlTypesTest : public test::HostTest {
  protected:
    // This override hides the base version, so the host set-up is called explicitly and comes
    // first. The ORB initialisation runs again for each test, so it has to tolerate repeated calls
    // in one process.
    void SetUp() override {
        HostTest::SetUp();
        Norvem::InitORB();
    }
};

// Tests the type alone. Extraction through a const pointer leaves the value owned by the Any, so
// nothing is freed here, and a type mismatch makes the operator return false.
template <class T>
bool Extracts(const CORBA::Any& any) {
    const T* value = nullptr;
    return (any >>= value) && value != nullptr;
}

// Extracts as T and checks the value.
template <class T>
bool ReadsBack(const CORBA::Any& any, const std::function<bool(const T&)>& check) {
    // The pointer refers to storage inside the Any and is valid only as long as the Any lives. The
    // check runs last in the && chain, so it never sees a null or unextracted value.
    const T* value = nullptr;
    return (any >>= value) && value != nullptr && check(*value);
}

// The length has to be set before elements are assigned, because indexing a CORBA sequence does
// not grow it. Assigning a const wchar_t pointer copies the string, so the result does not depend
// on the names passed in.
SMCommon::UserNameSeq Users(const std::vector<std::wstring>& names) {
    SMCommon::UserNameSeq users;
    users.length(static_cast<CORBA::ULong>(names.size()));
    for (CORBA::ULong i = 0; i < users.length(); ++i) users[i].name = names[i].c_str();
    return users;
}

// Order counts as well as content. Comparing the lengths first keeps names[i] in range in the
// loop.
bool SameUsers(const SMCommon::UserNameSeq& users, const std::vector<std::wstring>& names) {
    if (users.length() != names.size()) return false;
    for (CORBA::ULong i = 0; i < users.length(); ++i) {
        if (names[i] != users[i].name.in()) return false;
    }
    return true;
}

// One IDL type with the closures needed to test it without naming the type. insert fills an Any
// with a sample, readsBack demands both the type and the sample's value, and extracts demands only
// the type, which lets it be asked of Anys holding something else. The name labels failures and
// also serves as the event attribute name.
struct IdlCase {
    const char* name;
    std::function<void(CORBA::Any&)> insert;
    std::function<bool(const CORBA::Any&)> readsBack;
    std::function<bool(const CORBA::Any&)> extracts;
};

// To cover a new IDL type, add an entry here and both table-driven tests pick it up. Each entry
// needs a type of its own, because the cross-extraction test expects an Any to be readable by its
// own entry and by no other.
std::vector<IdlCase> Cases() {
    // The second name has a Latin-1 letter and a CJK character, so a conversion that narrows wide
    // characters to bytes would be noticed. The closures capture the list by value, since they
    // outlive this local variable.
    const std::vector<std::wstring> names = {L"admin", L"J\u00fcrgen \u738b"};
    std::vector<IdlCase> cases;
    cases.push_back({"SecurityToken",
                     [](CORBA::Any& any) {
                         SMCommon::SecurityToken token;
                         token.data.length(3);
                         // The zero in the middle would cut the data short if it were handled as a
                         // C string, and 255 would compare unequal if it came back as a signed
                         // byte.
                         token.data[0] = 1, token.data[1] = 0, token.data[2] = 255;
                         any <<= token;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<SMCommon::SecurityToken>(any, [](const SMCommon::SecurityToken& t) {
                             return t.data.length() == 3 && t.data[0] == 1 && t.data[1] == 0 &&
                                    t.data[2] == 255;
                         });
                     },
                     Extracts<SMCommon::SecurityToken>});
    cases.push_back({"UserName",
                     [](CORBA::Any& any) {
                         SMCommon::UserName user;
                         // The wide literal uses an escape so that it does not depend on the
                         // source file's encoding. The check wraps the returned pointer in a
                         // std::wstring, because comparing the pointers would compare addresses
                         // and not text.
                         user.name = L"\u00e9mile";
                         any <<= user;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<SMCommon::UserName>(any, [](const SMCommon::UserName& u) {
                             return std::wstring(u.name.in()) == L"\u00e9mile";
                         });
                     },
                     Extracts<SMCommon::UserName>});
    // The sequence is a temporary; insertion by reference copies it into the Any, so it may vanish
    // at the end of the statement.
    cases.push_back({"UserNameSeq", [names](CORBA::Any& any) { any <<= Users(names); },
                     [names](const CORBA::Any& any) {
                         return ReadsBack<SMCommon::UserNameSeq>(
                             any, [names](const SMCommon::UserNameSeq& s) { return SameUsers(s, names); });
                     },
                     Extracts<SMCommon::UserNameSeq>});
    // Holds the same user sequence as the entry before, but as a member of a struct. The two must
    // still count as different types, so the sequence cannot be extracted directly from an Any
    // holding the struct.
    cases.push_back(
        {"ManagedSOUpdate",
         [names](CORBA::Any& any) {
             SMCommon::ManagedSOUpdate update;
             update.users = Users(names);
             any <<= update;
         },
         [names](const CORBA::Any& any) {
             return ReadsBack<SMCommon::ManagedSOUpdate>(
                 any, [names](const SMCommon::ManagedSOUpdate& u) { return SameUsers(u.users, names); });
         },
         Extracts<SMCommon::ManagedSOUpdate>});
    cases.push_back({"LogoutEventInfo",
                     [](CORBA::Any& any) {
                         SMCommon::LogoutEventInfo info;
                         info.name = L"operator";
                         // A negative id shows that the sign survives.
                         info.sessionId = -7;
                         any <<= info;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<SMCommon::LogoutEventInfo>(
                             any, [](const SMCommon::LogoutEventInfo& i) {
                                 return std::wstring(i.name.in()) == L"operator" && i.sessionId == -7;
                             });
                     },
                     Extracts<SMCommon::LogoutEventInfo>});
    // Carries the same users as SMCommon::ManagedSOUpdate and is filled in the same way. The
    // contents cannot tell the two apart, so extraction has to go by the type itself.
    cases.push_back(
        {"ManagedSOUpdateAppend",
         [names](CORBA::Any& any) {
             InterSM::ManagedSOUpdateAppend update;
             update.users = Users(names);
             any <<= update;
         },
         [names](const CORBA::Any& any) {
             return ReadsBack<InterSM::ManagedSOUpdateAppend>(
                 any, [names](const InterSM::ManagedSOUpdateAppend& u) { return SameUsers(u.users, names); });
         },
         Extracts<InterSM::ManagedSOUpdateAppend>});
    cases.push_back({"ULongSeq",
                     [](CORBA::Any& any) {
                         Common::ULongSeq ids;
                         ids.length(2);
                         ids[0] = 1;
                         // The largest 32-bit unsigned value; read as a signed number it would be
                         // -1.
                         ids[1] = 4294967295u;
                         any <<= ids;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<Common::ULongSeq>(any, [](const Common::ULongSeq& s) {
                             return s.length() == 2 && s[0] == 1 && s[1] == 4294967295u;
                         });
                     },
                     Extracts<Common::ULongSeq>});
    // Both fields are strings that look like numbers, and they must come back as text.
    cases.push_back({"FMNameValue",
                     [](CORBA::Any& any) {
                         FM::FMNameValue pair;
                         pair.name = "12";
                         pair.value = "3";
                         any <<= pair;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<FM::FMNameValue>(any, [](const FM::FMNameValue& p) {
                             return std::string(p.name) == "12" && std::string(p.value) == "3";
                         });
                     },
                     Extracts<FM::FMNameValue>});
    cases.push_back({"FMNameValueSeq",
                     [](CORBA::Any& any) {
                         FM::FMNameValueSeq pairs;
                         pairs.length(2);
                         pairs[0].name = "12", pairs[0].value = "3";
                         // An empty value must come back as an empty string, and the pair must
                         // keep its place after the first one.
                         pairs[1].name = "x", pairs[1].value = "";
                         any <<= pairs;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<FM::FMNameValueSeq>(any, [](const FM::FMNameValueSeq& s) {
                             return s.length() == 2 && std::string(s[0].name) == "12" &&
                                    std::string(s[0].value) == "3" && std::string(s[1].name) == "x" &&
                                    std::string(s[1].value).empty();
                         });
                     },
                     Extracts<FM::FMNameValueSeq>});
    // The bytes sit two levels down, in a sequence within the token within the struct, so a copy
    // has to be deep to preserve them.
    cases.push_back({"ITOpInfo",
                     [](CORBA::Any& any) {
                         FM::ITOpInfo info;
                         info.token.data.length(1);
                         info.token.data[0] = 42;
                         any <<= info;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<FM::ITOpInfo>(any, [](const FM::ITOpInfo& i) {
                             return i.token.data.length() == 1 && i.token.data[0] == 42;
                         });
                     },
                     Extracts<FM::ITOpInfo>});
    cases.push_back({"NE",
                     [](CORBA::Any& any) {
                         EAM::NE ne;
                         ne.fdn = "1.2.3";
                         any <<= ne;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::NE>(
                             any, [](const EAM::NE& n) { return std::string(n.fdn) == "1.2.3"; });
                     },
                     Extracts<EAM::NE>});
    cases.push_back({"NESeq",
                     [](CORBA::Any& any) {
                         EAM::NESeq nes;
                         // Two elements with different texts show that both the length and the
                         // order are kept.
                         nes.length(2);
                         nes[0].fdn = "1.2";
                         nes[1].fdn = "1.3";
                         any <<= nes;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::NESeq>(any, [](const EAM::NESeq& s) {
                             return s.length() == 2 && std::string(s[0].fdn) == "1.2" &&
                                    std::string(s[1].fdn) == "1.3";
                         });
                     },
                     Extracts<EAM::NESeq>});
    // A name and a value, just as in FMNameValue above and FeatureInfo below; these look-alikes
    // are what make the cross-extraction test demanding.
    cases.push_back({"ModifyAttr",
                     [](CORBA::Any& any) {
                         EAM::ModifyAttr attr;
                         attr.name = "label";
                         attr.value = "core-1";
                         any <<= attr;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::ModifyAttr>(any, [](const EAM::ModifyAttr& a) {
                             return std::string(a.name) == "label" && std::string(a.value) == "core-1";
                         });
                     },
                     Extracts<EAM::ModifyAttr>});
    cases.push_back({"ModifyAttrEvt",
                     [](CORBA::Any& any) {
                         EAM::ModifyAttrEvt change;
                         change.fdn = "1.2";
                         change.attrs.length(1);
                         change.attrs[0].name = "label";
                         change.attrs[0].value = "edge";
                         any <<= change;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::ModifyAttrEvt>(any, [](const EAM::ModifyAttrEvt& c) {
                             return std::string(c.fdn) == "1.2" && c.attrs.length() == 1 &&
                                    std::string(c.attrs[0].value) == "edge";
                         });
                     },
                     Extracts<EAM::ModifyAttrEvt>});
    cases.push_back({"ModifyInfoSeq",
                     [](CORBA::Any& any) {
                         EAM::ModifyInfoSeq changes;
                         changes.length(1);
                         changes[0].fdn = "9";
                         changes[0].attrs.length(2);
                         // Both attributes are called label on purpose: the sequence is no map, so
                         // duplicates stay, and the second one must still read b.
                         changes[0].attrs[0].name = "label", changes[0].attrs[0].value = "a";
                         changes[0].attrs[1].name = "label", changes[0].attrs[1].value = "b";
                         any <<= changes;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::ModifyInfoSeq>(any, [](const EAM::ModifyInfoSeq& s) {
                             return s.length() == 1 && std::string(s[0].fdn) == "9" &&
                                    s[0].attrs.length() == 2 && std::string(s[0].attrs[1].value) == "b";
                         });
                     },
                     Extracts<EAM::ModifyInfoSeq>});
    cases.push_back({"FeatureInfo",
                     [](CORBA::Any& any) {
                         EAM::FeatureInfo feature;
                         feature.name = "label";
                         feature.value = "router";
                         any <<= feature;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::FeatureInfo>(any, [](const EAM::FeatureInfo& f) {
                             return std::string(f.name) == "label" && std::string(f.value) == "router";
                         });
                     },
                     Extracts<EAM::FeatureInfo>});
    // Combines a number with a nested sequence of structs, so both kinds of member have to arrive
    // together.
    cases.push_back({"TypeInfo",
                     [](CORBA::Any& any) {
                         EAM::TypeInfo type;
                         type.id = 77;
                         type.features.length(1);
                         type.features[0].name = "label";
                         type.features[0].value = "switch";
                         any <<= type;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::TypeInfo>(any, [](const EAM::TypeInfo& t) {
                             return t.id == 77 && t.features.length() == 1 &&
                                    std::string(t.features[0].value) == "switch";
                         });
                     },
                     Extracts<EAM::TypeInfo>});
    cases.push_back({"TypeInfoSeq",
                     [](CORBA::Any& any) {
                         EAM::TypeInfoSeq types;
                         types.length(2);
                         // The first element gets no features, so its sequence keeps the default
                         // length of 0 and must not pick up the neighbour's entry. The id of -1
                         // covers negative numbers.
                         types[0].id = -1;
                         types[1].id = 2;
                         types[1].features.length(1);
                         types[1].features[0].name = "vendor";
                         types[1].features[0].value = "n";
                         any <<= types;
                     },
                     [](const CORBA::Any& any) {
                         return ReadsBack<EAM::TypeInfoSeq>(any, [](const EAM::TypeInfoSeq& s) {
                             return s.length() == 2 && s[0].id == -1 && s[0].features.length() == 0 &&
                                    s[1].id == 2 && std::string(s[1].features[0].name) == "vendor";
                         });
                     },
                     Extracts<EAM::TypeInfoSeq>});
    // A basic type is extracted by value into a variable, not through a const pointer, so the two
    // templates above do not fit and the closures are written out. The cast selects the
    // CORBA::Long insertion. The variable starts at 1, so reading 0 proves that the value came out
    // of the Any.
    cases.push_back({"CORBA long", [](CORBA::Any& any) { any <<= static_cast<CORBA::Long>(0); },
                     [](const CORBA::Any& any) {
                         CORBA::Long value = 1;
                         return (any >>= value) && value == 0;
                     },
                     [](const CORBA::Any& any) {
                         CORBA::Long value = 0;
                         return static_cast<bool>(any >>= value);
                     }});
    return cases;
}

// Each sample takes the whole route: into an Any, into an event attribute, through a copy of the
// event, then into a copy-constructed Any and an assigned one. All three ends are read only after
// the copying is done, which also shows that copying leaves the source intact.
TEST_F(IdlTypesTest, EveryTypeSurvivesAnEventAttributeAndACopiedAny) {
    for (const IdlCase& c : Cases()) {
        CORBA::Any original;
        c.insert(original);
        Norvem::EventBase event;
        // Name and value are set under the same index, 3, and the value is later fetched by that
        // index. A refusal ends the test at once, as the reads below would mean nothing.
        ASSERT_TRUE(event.setAttrName(3, c.name));
        ASSERT_TRUE(event.setAttrValue(3, original));
        const Norvem::EventBase received(event);  // shares the body, as a consumer sees it
        const CORBA::Any copied(received.getAttrValue(3));
        // Declared empty and filled on a separate line so that the assignment operator runs; an
        // initialiser would call the copy constructor a second time.
        CORBA::Any assigned;
        assigned = copied;
        EXPECT_TRUE(c.readsBack(received.getAttrValue(3))) << c.name;
        EXPECT_TRUE(c.readsBack(copied)) << c.name;
        EXPECT_TRUE(c.readsBack(assigned)) << c.name;
    }
}

TEST_F(IdlTypesTest, ExtractionAsAnotherTypeFails) {
    // The list is built once and used by both loops, because the expectation below compares
    // element addresses. A second call to Cases() would give other addresses, and even matching
    // types would be expected to fail.
    const std::vector<IdlCase> cases = Cases();
    for (const IdlCase& held : cases) {
        CORBA::Any any;
        held.insert(any);
        const CORBA::Any copied(any);
        for (const IdlCase& asked : cases) {
            // With 19 entries this makes 361 attempts, of which only the 19 where both loops stand
            // on the same entry may succeed. All attempts for one held type use the same Any, so a
            // failed extraction must not disturb the later ones.
            EXPECT_EQ(asked.extracts(copied), &held == &asked) << held.name << " extracted as " << asked.name;
        }
    }
    // An empty Any (an attribute never set) holds nothing.
    for (const IdlCase& asked : cases) EXPECT_FALSE(asked.extracts(CORBA::Any())) << asked.name;
}

TEST_F(IdlTypesTest, NonAsciiWideUserNameSurvivesTheConversions) {
    // The non-ASCII characters take two, three and four bytes. For example, C3 BC gives (0x03 <<
    // 6) | 0x3C = 0xFC, the u with diaeresis. A hex escape runs on over any hex digits after it;
    // here the letter r and the spaces end the escapes.
    const std::string utf8 = "J\xC3\xBCrgen \xE7\x8E\x8B \xF0\x9F\x98\x80";  // Jürgen 王 😀
    // The same result is expected under both locales, so the conversions may not rely on the C
    // library's locale-dependent functions. When a locale is not installed, setlocale returns null
    // and leaves the current one in force.
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        SMCommon::UserNameSeq users;
        users.length(1);
        // The converted string is a temporary, but its const pointer is copied into the member
        // before the statement ends.
        users[0].name = StringToWstring(utf8).c_str();
        SMCommon::ManagedSOUpdate update;
        update.users = users;
        CORBA::Any any;
        any <<= update;
        const CORBA::Any copied(any);
        const SMCommon::ManagedSOUpdate* read = nullptr;
        ASSERT_TRUE(copied >>= read);
        // Takes a copy as std::wstring; the pointer read still belongs to the Any named copied.
        const std::wstring wide = read->users[0].name.in();
        // The expected text has 10 wide characters, with the emoji as a single one, which relies
        // on a 32-bit wchar_t.
        EXPECT_EQ(wide, std::wstring(L"J\u00fcrgen \u738b \U0001F600")) << locale;
        EXPECT_EQ(WstringToString(wide), utf8) << locale;
    }
    // The locale belongs to the whole process, so it goes back to C, the one a program starts
    // with.
    std::setlocale(LC_ALL, "C");
}

TEST_F(IdlTypesTest, ConversionsReplaceWhatCannotBeConverted) {
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Narrow {
        std::string utf8;
        std::wstring wide;
    };
    // The number of replacements matters too. A byte that cannot start a sequence is replaced
    // alone, so C0 AF gives two, while a complete sequence with a forbidden value gives one: ED A0
    // 80 decodes to 0xD800 and F4 90 80 80 to 0x110000. In the broken case the bracket survives,
    // so the byte that ends a sequence early is not swallowed.
    const Narrow narrow[] = {
        {"", L""},
        {"plain", L"plain"},
        {"\xC3", L"\uFFFD"},              // cut short
        {"a\xC3(", L"a\uFFFD("},          // broken by a non-continuation byte
        {"\xC0\xAF", L"\uFFFD\uFFFD"},    // overlong lead, then a stray continuation
        {"\xE0\x80\xAF", L"\uFFFD"},      // overlong three-byte form
        {"\xED\xA0\x80", L"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},  // above U+10FFFF
        {"\xFF", L"\uFFFD"},
    };
    for (const Narrow& n : narrow) EXPECT_EQ(StringToWstring(n.utf8), n.wide) << n.utf8;

    // Built from numbers because C++ does not allow surrogates or values above 0x10FFFF as
    // universal character names in a literal. The second value also needs a wchar_t wider than 16
    // bits.
    const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
    const std::wstring tooLarge(1, static_cast<wchar_t>(0x110000));
    EXPECT_EQ(WstringToString(surrogate), replacement);
    EXPECT_EQ(WstringToString(tooLarge), replacement);
    // The last and first code points on either side of each length change: 7F takes one byte, 80
    // and 7FF two, 800 and FFFF three, and 10000 four, which makes 15 bytes in all.
    EXPECT_EQ(WstringToString(L"\u007f\u0080\u07ff\u0800\uffff\U00010000"),
              "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80");
}

}  // namespace
}  // namespace Norvfm

// Writes a seed corpus for event_payload_fuzz: one marshalled Any per payload type the events
// carry, each file the decoding mode byte (0x80), the byte order of this machine (1 little endian, 0
// big endian) and the Any.
#include <omniORB4/CORBA.h>

#include <cstdio>
#include <string>

#include "Common.hh"
#include "EAM.hh"
#include "FM.hh"
#include "InterSM.hh"
#include "SMCommon.hh"
#include "em_client/orb_init.h"

namespace {

// Writes one seed, dir/name, replacing a file already there; the directory must exist, since fopen
// creates none.
void Write(const std::string& dir, const char* name, const CORBA::Any& any) {
    // A fresh stream for each seed puts the Any at offset 0, so its CDR alignment counts from the
    // Any and not from the two bytes that precede it in the file.
    cdrMemoryStream stream;
    any >>= stream;
    const std::string path = dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    // The byte order as CDR flags it: 1 little endian, 0 big endian.
    const unsigned char order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 1 : 0;
    // The stream marshals in native order, so the second byte has to match this machine: on a
    // little-endian one each file starts 80 01.
    const unsigned char mode[2] = {0x80, order};
    std::fwrite(mode, 1, sizeof mode, file);
    std::fwrite(stream.bufPtr(), 1, stream.bufSize(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    Norvem::InitORB();
    const std::string dir = argv[1];
    // One Any serves for every seed: an insertion replaces the previous content, so each Write
    // must come before the next insertion.
    CORBA::Any any;

    SMCommon::UserNameSeq users;
    users.length(2);
    users[0].name = L"admin";
    users[1].name = L"J\u00fcrgen";
    any <<= users;
    Write(dir, "user_name_seq", any);
    SMCommon::ManagedSOUpdate update;
    // The assignment copies the sequence, which leaves `users` intact for the append struct below.
    update.users = users;
    any <<= update;
    Write(dir, "managed_so_update", any);
    InterSM::ManagedSOUpdateAppend append;
    append.users = users;
    any <<= append;
    Write(dir, "managed_so_update_append", any);
    SMCommon::LogoutEventInfo logout;
    logout.name = L"operator";
    logout.sessionId = 12;
    any <<= logout;
    Write(dir, "logout_event_info", any);
    Common::ULongSeq sessions;
    sessions.length(3);
    sessions[0] = 1, sessions[1] = 2, sessions[2] = 3;
    any <<= sessions;
    Write(dir, "ulong_seq", any);
    any <<= static_cast<CORBA::Long>(0);
    Write(dir, "long", any);
    // The cast selects the type code: a plain 3 is an int and would not be marshalled as a short.
    any <<= static_cast<CORBA::Short>(3);
    Write(dir, "short", any);
    any <<= "1.2.3";
    Write(dir, "string", any);
    any <<= L"wide";
    Write(dir, "wstring", any);

    FM::FMNameValueSeq pairs;
    pairs.length(2);
    pairs[0].name = "12", pairs[0].value = "3";
    // This name is not a number, unlike the "12" before it, so the seed holds both forms.
    pairs[1].name = "x", pairs[1].value = "5";
    any <<= pairs;
    Write(dir, "fm_name_value_seq", any);
    FM::ITOpInfo info;
    info.token.data.length(4);
    any <<= info;
    Write(dir, "it_op_info", any);

    EAM::NESeq nes;
    nes.length(2);
    nes[0].fdn = "1.2", nes[1].fdn = "1.3";
    any <<= nes;
    Write(dir, "ne_seq", any);
    EAM::ModifyInfoSeq changes;
    changes.length(1);
    changes[0].fdn = "1.2";
    // A new element's inner sequence is empty and must be given its length before it is indexed.
    changes[0].attrs.length(1);
    changes[0].attrs[0].name = "label", changes[0].attrs[0].value = "core";
    any <<= changes;
    Write(dir, "modify_info_seq", any);
    EAM::TypeInfoSeq types;
    types.length(1);
    types[0].id = 7;
    types[0].features.length(1);
    types[0].features[0].name = "label", types[0].features[0].value = "router";
    any <<= types;
    Write(dir, "type_info_seq", any);

    // The outer Any's value is itself an Any, so the file holds a second type code, that of the
    // pairs, ahead of their data.
    CORBA::Any inner;
    inner <<= pairs;
    any <<= inner;
    Write(dir, "any_in_any", any);
    return 0;
}

// The wire protocol shared with the game server: the frame layout and the
// message type numbers of both directions. A frame is one type byte, a
// little-endian u16 length that counts the payload plus the type byte (not
// itself), then the payload; multi-byte numbers inside payloads are
// little-endian too. Constants only: any thread.
#ifndef QV_CLIENT_PROTOCOL_H
#define QV_CLIENT_PROTOCOL_H

#include <cstdint>

// Bytes before the payload: the type and the two length bytes.
const int FRAME_HEADER_SIZE = 3;
// The largest frame either side accepts as a whole (type, length, payload).
const int MAX_FRAME_SIZE = 32765;
// The receive and send buffers.
const int NET_BUFFER_SIZE = 32768;

// Client to server.
const uint8_t RAW_TEXT = 0;
// The numbers of the two directions overlap: 1 is MOVE_TO when sent and ADD_NEW_ACTOR when
// received. A type byte means something only together with its direction, and since all the
// constants are plain uint8_t the compiler does not notice one used for the wrong way.
const uint8_t MOVE_TO = 1;
const uint8_t SEND_PM = 2;
const uint8_t LOOK_AT_ACTOR = 5;
const uint8_t SIT_DOWN = 7;
const uint8_t REQUEST_ACTORS_RESYNC = 8;
const uint8_t REQUEST_OPENING_SCREEN = 9;
const uint8_t SEND_VERSION = 10;
const uint8_t TURN_LEFT = 11;
const uint8_t TURN_RIGHT = 12;
// PING and its reply have different numbers, 13 out and PING_RESPONSE 11 back; a received 13 is
// TELEPORT_OUT.
const uint8_t PING = 13;
const uint8_t HEART_BEAT = 14;
const uint8_t LOCATE_ME = 15;
const uint8_t USE_MAP_OBJECT = 16;
const uint8_t LOOK_AT_INVENTORY_ITEM = 19;
const uint8_t MOVE_INVENTORY_ITEM = 20;
const uint8_t HARVEST = 21;
const uint8_t DROP_ITEM = 22;
const uint8_t PICK_UP_ITEM = 23;
const uint8_t LOOK_AT_GROUND_ITEM = 24;
const uint8_t INSPECT_BAG = 25;
// Used in both directions, so the server's list below has no entry for 26 and goes from 25 to 27.
const uint8_t CLOSE_BAG = 26;
const uint8_t LOOK_AT_MAP_OBJECT = 27;
const uint8_t TOUCH_ACTOR = 28;
const uint8_t RESPOND_TO_NPC = 29;
const uint8_t MANUFACTURE_THIS = 30;
const uint8_t USE_INVENTORY_ITEM = 31;
const uint8_t TRADE_WITH = 32;
const uint8_t ACCEPT_TRADE = 33;
const uint8_t REJECT_TRADE = 34;
const uint8_t EXIT_TRADE = 35;
const uint8_t PUT_OBJECT_ON_TRADE = 36;
const uint8_t REMOVE_OBJECT_FROM_TRADE = 37;
const uint8_t LOOK_AT_TRADE_ITEM = 38;
const uint8_t CAST_SPELL = 39;
const uint8_t ATTACK_ACTOR = 40;
const uint8_t GET_KNOWLEDGE_INFO = 41;
const uint8_t ITEM_ON_ITEM = 42;
const uint8_t REQUEST_BOOK = 43;
const uint8_t GET_STORAGE_CATEGORY = 44;
const uint8_t DEPOSIT_ITEM = 45;
const uint8_t WITHDRAW_ITEM = 46;
const uint8_t LOOK_AT_STORAGE_ITEM = 47;
const uint8_t REQUEST_SPELL_NAME = 48;
const uint8_t EMOTE_SALUTE = 49;
const uint8_t POPUP_REPLY = 50;
const uint8_t SEND_VIDEO_INFO = 52;
const uint8_t BOOK_CLOSED = 52;
const uint8_t READ_BOOK_PAGE = 53;
const uint8_t STORE_ALL_ITEMS = 55;
// The other shared number above zero: the server's list goes from 59 to 61 because 60 is defined
// here.
const uint8_t SERVER_PING = 60;
const uint8_t SET_ACTIVE_CHANNEL = 61;
const uint8_t EMOTE_DANCE = 62;
const uint8_t EMOTE_SOMERSAULT = 63;
const uint8_t EMOTE_CARTWHEEL = 64;
const uint8_t LOG_IN = 140;
// Carries the name, the password and the appearance bytes of the creation form. The server answers
// with CREATE_CHAR_OKAY or CREATE_CHAR_NOT_OKAY.
const uint8_t CREATE_CHAR = 141;
const uint8_t GET_DATE = 230;
const uint8_t GET_TIME = 231;
const uint8_t GET_STATS = 232;
const uint8_t GET_DATE_TEXT = 235;

// Server to client (RAW_TEXT, CLOSE_BAG and SERVER_PING carry the same
// numbers both ways).
const uint8_t ADD_NEW_ACTOR = 1;
const uint8_t ADD_ACTOR_COMMAND = 2;
const uint8_t YOU_ARE = 3;
const uint8_t SYNC_CLOCK = 4;
const uint8_t NEW_MINUTE = 5;
const uint8_t REMOVE_ACTOR = 6;
const uint8_t CHANGE_MAP = 7;
const uint8_t REMOVE_ALL_ACTORS = 9;
const uint8_t GET_TELEPORTERS_LIST = 10;
const uint8_t PING_RESPONSE = 11;
const uint8_t TELEPORT_IN = 12;
const uint8_t TELEPORT_OUT = 13;
const uint8_t PLAY_SOUND = 14;
const uint8_t START_RAIN = 15;
const uint8_t STOP_RAIN = 16;
const uint8_t THUNDER = 17;
const uint8_t HERE_YOUR_STATS = 18;
const uint8_t HERE_YOUR_INVENTORY = 19;
const uint8_t INVENTORY_ITEM_TEXT = 20;
const uint8_t GET_NEW_INVENTORY_ITEM = 21;
const uint8_t REMOVE_ITEM_FROM_INVENTORY = 22;
const uint8_t HERE_YOUR_GROUND_ITEMS = 23;
const uint8_t GET_NEW_GROUND_ITEM = 24;
const uint8_t REMOVE_ITEM_FROM_GROUND = 25;
const uint8_t GET_NEW_BAG = 27;
const uint8_t GET_BAGS_LIST = 28;
const uint8_t REMOVE_BAG = 29;
const uint8_t NPC_TEXT = 30;
const uint8_t NPC_OPTIONS_LIST = 31;
const uint8_t NPC_INFO = 33;
const uint8_t GET_TRADE_OBJECT = 35;
const uint8_t GET_TRADE_ACCEPT = 36;
const uint8_t GET_TRADE_REJECT = 37;
const uint8_t GET_TRADE_EXIT = 38;
const uint8_t REMOVE_TRADE_OBJECT = 39;
const uint8_t GET_YOUR_TRADEOBJECTS = 40;
const uint8_t GET_TRADE_PARTNER_NAME = 41;
const uint8_t GET_YOUR_SIGILS = 42;
const uint8_t SPELL_ITEM_TEXT = 43;
const uint8_t GET_ACTIVE_SPELL = 44;
const uint8_t GET_ACTIVE_SPELL_LIST = 45;
const uint8_t REMOVE_ACTIVE_SPELL = 46;
const uint8_t GET_ACTOR_DAMAGE = 47;
const uint8_t GET_ACTOR_HEAL = 48;
const uint8_t SEND_PARTIAL_STAT = 49;
const uint8_t SPAWN_BAG_PARTICLES = 50;
const uint8_t ADD_ENHANCED_ACTOR = 51;
const uint8_t ACTOR_WEAR_ITEM = 52;
const uint8_t ACTOR_UNWEAR_ITEM = 53;
const uint8_t PLAY_MUSIC = 54;
const uint8_t GET_KNOWLEDGE_LIST = 55;
const uint8_t GET_NEW_KNOWLEDGE = 56;
const uint8_t GET_KNOWLEDGE_TEXT = 57;
const uint8_t NPC_SAY_OVERTEXT = 58;
const uint8_t BUDDY_EVENT = 59;
const uint8_t FIRE_PARTICLES = 61;
const uint8_t REMOVE_FIRE_AT = 62;
// Handled by handle_display_client_window in rules.cpp. Kind 1 is followed by rule numbers alone;
// kind 2 by a little-endian u16 of seconds, one byte for the next window and then the rule
// numbers.
const uint8_t DISPLAY_CLIENT_WINDOW = 63;
const uint8_t OPEN_BOOK = 64;
const uint8_t READ_BOOK = 65;
const uint8_t CLOSE_BOOK = 66;
const uint8_t STORAGE_LIST = 67;
const uint8_t STORAGE_ITEMS = 68;
const uint8_t STORAGE_TEXT = 69;
const uint8_t SPELL_CAST = 70;
const uint8_t GET_ACTIVE_CHANNELS = 71;
const uint8_t MAP_FLAGS = 72;
const uint8_t GET_ACTOR_HEALTH = 73;
const uint8_t GET_3D_OBJ_LIST = 74;
const uint8_t GET_NEW_3D_OBJ = 75;
const uint8_t REMOVE_3D_OBJ = 76;
const uint8_t GET_ITEMS_COOLDOWN = 77;
const uint8_t SEND_BUFFS = 78;
const uint8_t SEND_SPECIAL_EFFECT = 79;
const uint8_t DISPLAY_POPUP = 83;
const uint8_t SEND_MAP_MARKER = 90;
const uint8_t REMOVE_MAP_MARKER = 91;
const uint8_t COMBAT_INFO = 92;
const uint8_t CHANGE_PAGE = 93;
const uint8_t GET_NEW_ROCHE = 94;
const uint8_t GET_ROCHE_LIST = 95;
const uint8_t REMOVE_ROCHE = 96;
const uint8_t GET_ACTOR_TITRE = 97;
const uint8_t MAX_NUTRI = 99;
const uint8_t SEND_IMAGE = 120;
const uint8_t SEND_DATE = 121;
const uint8_t FEATURE_FLAGS = 128;
const uint8_t MAP_SET_OBJECTS = 220;
const uint8_t MAP_STATE_OBJECTS = 221;
const uint8_t NEW_CLIENT_VERSION = 240;
const uint8_t CLIENT_VERSION_NOT_SUPPORTED = 241;
const uint8_t REDEFINE_YOUR_CHARACTER = 248;
const uint8_t YOU_DONT_EXIST = 249;
const uint8_t LOG_IN_OK = 250;
const uint8_t LOG_IN_NOT_OK = 251;
// Acted on only while newchar_awaiting_answer is set; the client then logs in with the name and
// password still held by the form.
const uint8_t CREATE_CHAR_OKAY = 252;
// May carry a reason as text. With an empty one the form shows its own name-in-use message.
const uint8_t CREATE_CHAR_NOT_OKAY = 253;

// The u16 and u32 of a payload, little-endian, from any alignment.
inline uint16_t read_u16_le(const uint8_t *p)
{
	// The bytes 34 12 give 0x34 | 0x1200 = 0x1234. For a frame's length, 06 00 gives 6: the type
	// byte and five payload bytes, so the frame takes eight bytes in all. Two bytes are read
	// without a check, so the caller must know that they are there.
	return (uint16_t)(p[0] | (p[1] << 8));
}
inline int16_t read_i16_le(const uint8_t *p)
{
	// Takes the same 16 bits as two's complement: FE FF is read as 0xfffe and becomes -2.
	return (int16_t)read_u16_le(p);
}
inline uint32_t read_u32_le(const uint8_t *p)
{
	// Each byte is widened to uint32_t before its shift. Left as int, a p[3] of 0x80 or more
	// shifted by 24 would run into the sign bit. The bytes 78 56 34 12 give 0x12345678, and four
	// readable bytes are the caller's duty.
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

#endif

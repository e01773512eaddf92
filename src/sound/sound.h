// Sound: sound effects played through OpenAL as sound objects (sound
// definitions, map sound areas, the engine and its tick, start-up and
// switches, the game's requests), the streams of music and ambience, and
// the music list. Callers include this header; each part has its own:
//   sound_defs     the definitions of "sound/sound_config.xml" and the chat
//                  warnings of "sound_warnings.txt"
//   sound_areas    the map sound areas and their containment test
//   sound_engine   samples, sources, sound objects and the tick
//   sound_startup  the device, the tables' life, the player's switches
//   sound_requests the requests of the game
//   sound_streams  the stream records and thread, Ogg decoding
//   music          the music list and playlists
#ifndef QV_SOUND_SOUND_H
#define QV_SOUND_SOUND_H

#include "sound/music.h"
#include "sound/sound_areas.h"
#include "sound/sound_defs.h"
#include "sound/sound_engine.h"
#include "sound/sound_requests.h"
#include "sound/sound_startup.h"
#include "sound/sound_streams.h"

#endif

/*
 * Plays sound objects on a limited pool of OpenAL sources, driven by a periodic tick. update_sound
 * ages the objects and starts the audible ones, moves the listener and the actors' sounds, then
 * steps through the used sources, following their stages and releasing the finished ones. A source
 * is tied to its object by the object's table index and a shared cookie. Source records shift when
 * another is inserted or released, so a source index must be looked up again afterwards, while
 * object index and cookie hold until the object is freed.
 */
#include "sound/sound_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <AL/al.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/spells.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "platform/random.h"
#include "sound/sound.h"
#include "world/precipitation.h"

SDL_mutex *sound_list_mutex = nullptr;
// Whole run, under the lock.
sound_object sound_objects[MAX_SOUND_OBJECTS];
// A record moves as a whole, its OpenAL source name included, so the names get permuted among the
// records but none is lost.
sound_source sound_sources[MAX_SOUND_SOURCES];
sound_sample sound_samples[MAX_SOUND_SAMPLES];
int max_sound_sources = DEFAULT_SOUND_SOURCES;
int num_used_sources = 0;
sound_cookie next_sound_cookie = 1;
int restart_spell_sounds_pending = 0;

namespace
{

// Under OpenAL's default inverse clamped distance model, a sound keeps its full gain up to 10
// cells and then falls to 10 / (10 + 4 * (d - 10)): at 20 cells that is 0.2.
const float reference_distance = 10.0f;
const float rolloff_factor = 4.0f;
// A finite sound not playing is dropped once it is this old.
const int drop_after_ms = 1000;

// A copy of the own actor's place and facing for one tick. The first three floats of at are the
// view direction, the last three the up vector, in the order AL_ORIENTATION expects.
struct listener_state {
	int own_x, own_y;
	ALfloat at[6];
};

// Accepts -1, so the result of file_sample can be passed in unchecked.
bool sample_valid(int index)
{
	return index >= 0 && index < MAX_SOUND_SAMPLES && sound_samples[index].buffer &&
	       alIsBuffer(sound_samples[index].buffer);
}

// The sample of a file entry, -1 none.
int file_sample(int file)
{
	return file >= 0 && file < num_sound_files ? sound_files[file].sample : -1;
}

// Null when the type lies outside the loaded definitions or no variant has been chosen yet;
// tick_source ends a sound for which this fails.
const sound_variant *object_variant(const sound_object &o)
{
	if (o.type < 0 || o.type >= num_sound_types || o.variant < 0)
		return nullptr;
	const sound_type &t = sound_type_data[o.type];
	return o.variant < t.num_variants ? &t.variants[o.variant] : nullptr;
}

int stage_file(const sound_variant &v, int stage)
{
	// Whatever is neither intro nor main yields the outro, so a caller must keep stage within 0 to
	// 2.
	return stage == STAGE_INTRO ? v.intro : stage == STAGE_MAIN ? v.main : v.outro;
}

// Whether a used source playing an object needs the sample: some stage of
// some variant of the object's type decodes to it.
bool sample_needed(int sample)
{
	for (int i = 0; i < num_used_sources; i++) {
		int n = sound_sources[i].object;
		if (n < 0 || n >= MAX_SOUND_OBJECTS || sound_sources[i].stage == STAGE_STREAM)
			continue;
		int type = sound_objects[n].type;
		if (type < 0 || type >= num_sound_types)
			continue;
		const sound_type &t = sound_type_data[type];
		for (int v = 0; v < t.num_variants; v++)
			for (int s = STAGE_INTRO; s <= STAGE_OUTRO; s++)
				if (file_sample(stage_file(t.variants[v], s)) == sample)
					return true;
	}
	return false;
}

// Empty records are taken first, so decoded samples survive as long as there is room. Only then is
// a record given up that no playing object needs; -1 means all are in use.
int choose_sample_record()
{
	for (int i = 0; i < MAX_SOUND_SAMPLES; i++)
		if (!sample_valid(i))
			return i;
	for (int i = 0; i < MAX_SOUND_SAMPLES; i++)
		if (!sample_needed(i))
			return i;
	return -1;
}

// alGetError returns the pending error and resets it. Clearing it beforehand makes the next check
// report only the calls made in between.
void clear_al_errors()
{
	alGetError();
}

// Moves the record at `from` to `to`, shifting the records between.
void move_source(int from, int to)
{
	sound_source moved = sound_sources[from];
	// With from 1 and to 3, records 2 and 3 slide down to 1 and 2 and the old record 1 lands at 3.
	// The ranges overlap, hence memmove.
	if (from < to)
		memmove(&sound_sources[from], &sound_sources[from + 1], sizeof(sound_source) * (to - from));
	else if (from > to)
		memmove(&sound_sources[to + 1], &sound_sources[to], sizeof(sound_source) * (from - to));
	sound_sources[to] = moved;
}

void queue_stage(sound_source &src, int stage, int sample)
{
	// The same buffer may be queued several times. The sample index is remembered so that
	// current_queued_buffer can rebuild the order of the queue.
	alSourceQueueBuffers(src.al_source, 1, &sound_samples[sample].buffer);
	src.samples[stage] = sample;
}

// The listener at the own actor; (0, 0) facing +y without one.
listener_state own_listener()
{
	listener_state l = {0, 0, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
	if (!own_actor)
		return l;
	// Actor positions are doubled to get walk cells: 12.5 becomes cell 25.
	l.own_x = static_cast<int>(own_actor->pos_x * 2);
	l.own_y = static_cast<int>(own_actor->pos_y * 2);
	float r = own_actor->rot_z;
	// Each component is -1, 0 or 1, so the vector need not have unit length: 45 degrees gives (1,
	// 1), 180 degrees gives (0, -1).
	l.at[0] = r > 0 && r < 180 ? 1.0f : r > 180 && r < 360 ? -1.0f : 0.0f;
	l.at[1] = r > 315 || r < 90 ? 1.0f : r > 135 && r < 225 ? -1.0f : 0.0f;
	return l;
}

int squared_distance(int ax, int ay, int bx, int by)
{
	long dx = ax - bx, dy = ay - by;
	long d = dx * dx + dy * dy;
	// Capped before the narrowing to int. Callers compare squares, which spares them the root: 30
	// and 40 cells apart gives 2500.
	return d > 0x7fffffff ? 0x7fffffff : static_cast<int>(d);
}

int hearing_distance_sq(int type)
{
	// The type must be a valid index; nothing is checked here. The square is truncated, so a
	// distance of 2.5 gives 6.
	float d = sound_type_data[type].distance;
	return static_cast<int>(d * d);
}

// The objects waiting for a source: each ages by the tick; a looping one
// that waited too long is dropped, one now within hearing starts.
void tick_objects(int ms, const listener_state &l)
{
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++) {
		sound_object &o = sound_objects[i];
		if (o.type < 0 || o.type >= num_sound_types)
			continue;
		// Age runs on while the sound plays, because tick_source compares it with the length of
		// the stages.
		o.age_ms += ms;
		const sound_type &t = sound_type_data[o.type];
		// Only a sound with a finite number of plays is dropped here. With loops at 0 the object
		// is endless and stays until it is stopped, so it can start whenever the listener comes
		// near.
		if (!o.playing && t.loops != 0 && o.age_ms >= drop_after_ms) {
			stop_sound(o.cookie);
			continue;
		}
		if (sound_inited && !o.playing && o.x >= 0 && o.y >= 0 &&
		    squared_distance(l.own_x, l.own_y, o.x, o.y) < hearing_distance_sq(o.type) && enable_sound) {
			// The source handed out may still carry the gain of an earlier sound. Without this
			// reset, update_source_gain could find the gain unchanged and never set it on the new
			// source.
			o.current_gain = -1.0f;
			// When the start fails, the object stays marked as not playing and is tried again on
			// the next tick.
			play_sound_object(i, o.x, o.y, o.gain);
		}
	}
}

// Walking sounds refreshed, actor sounds follow their actors. The actor list lock is held; the sound lock is released around
// the walking sound, which takes it again.
void follow_actors(const listener_state &l)
{
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		if (!a || !a->anim_sound_cookie)
			continue;
		// A sound that waits without a source has nothing to move.
		if (get_source_index_by_cookie(a->anim_sound_cookie) < 0)
			continue;
		if (a->moving && !a->in_combat) {
			UNLOCK_SOUND_LIST();
			handle_walking_sound(a, a->anim_sound);
			LOCK_SOUND_LIST();
		}
		// Looked up again: the walking sound may have been replaced under a new cookie, and other
		// threads may have shifted the records while the lock was released.
		int s = get_source_index_by_cookie(a->anim_sound_cookie);
		if (s < 0)
			continue;
		// The own actor's sound is put exactly on the listener's truncated cell. The unrounded
		// position would lie slightly beside it and be heard from one side.
		if (a == own_actor)
			alSource3f(sound_sources[s].al_source, AL_POSITION, static_cast<float>(l.own_x), static_cast<float>(l.own_y), 0.0f);
		else
			alSource3f(sound_sources[s].al_source, AL_POSITION, static_cast<float>(a->pos_x * 2), static_cast<float>(a->pos_y * 2), 0.0f);
	}
}

void end_source_sound(int i)
{
	// Read before the release, since unload_source wipes the record and moves another one into its
	// place.
	int n = sound_sources[i].object;
	if (n >= 0 && n < MAX_SOUND_OBJECTS)
		free_sound_object(n);
	unload_source(i);
}

// The sum of the stage lengths from the intro up to `stage`.
int played_length_ms(const sound_variant &v, int stage)
{
	int sum = 0;
	for (int s = STAGE_INTRO; s <= stage && s <= STAGE_OUTRO; s++) {
		int sample = file_sample(stage_file(v, s));
		if (sample >= 0 && sample < MAX_SOUND_SAMPLES)
			sum += sound_samples[sample].length_ms;
	}
	return sum;
}

ALuint sample_buffer(int sample)
{
	return sample >= 0 && sample < MAX_SOUND_SAMPLES ? sound_samples[sample].buffer : 0;
}

// The buffer the source plays now, found from the count of processed
// buffers in the queue play_sound_object built (OpenAL Soft reports no
// current buffer for a queued source): the intro (unless an endless sound
// unqueued it on reaching its main stage), the main stage `loops` times
// (once when endless), the outro. 0 once every buffer was played.
ALuint current_queued_buffer(const sound_source &src, const sound_type &t)
{
	ALint processed = 0;
	alGetSourcei(src.al_source, AL_BUFFERS_PROCESSED, &processed);
	// With an intro, two plays and an outro the queue is I M M O: 0 processed buffers means the
	// intro, 1 or 2 the main stage, 3 the outro, and 4 that everything was played.
	long k = processed;
	// samples[STAGE_INTRO] keeps its value after follow_stage has unqueued the intro, so the stage
	// has to tell whether the intro still counts.
	bool intro_queued = src.samples[STAGE_INTRO] >= 0 && !(t.loops == 0 && src.stage >= STAGE_MAIN);
	if (intro_queued) {
		if (k == 0)
			return sample_buffer(src.samples[STAGE_INTRO]);
		k--;
	}
	if (src.samples[STAGE_MAIN] >= 0) {
		long plays = t.loops == 0 ? 1 : t.loops;
		if (k < plays)
			return sample_buffer(src.samples[STAGE_MAIN]);
		k -= plays;
	}
	if (src.samples[STAGE_OUTRO] >= 0 && k == 0)
		return sample_buffer(src.samples[STAGE_OUTRO]);
	return 0;
}

// The source's current buffer belongs to a later stage: that stage is the
// source's now (a one-shot main part then loops). 0 when the sound has ended.
int follow_stage(sound_source &src, const sound_type &t, const sound_variant &v, ALuint current)
{
	// The search only goes forward from the present stage. A stage without a sample ends it, as
	// does a current buffer of 0 after the last one was played.
	for (int s = src.stage + 1; s <= STAGE_OUTRO; s++) {
		int sample = file_sample(stage_file(v, s));
		if (sample < 0)
			return 0;
		if (sound_samples[sample].buffer != current)
			continue;
		src.stage = s;
		// AL_LOOPING repeats the whole queue, so the finished intro must be unqueued before
		// looping is switched on, or it would be heard again in each round.
		if (s == STAGE_MAIN && t.loops == 0) {
			ALint processed = 0;
			alGetSourcei(src.al_source, AL_BUFFERS_PROCESSED, &processed);
			for (ALint k = 0; k < processed; k++) {
				ALuint buffer;
				alSourceUnqueueBuffers(src.al_source, 1, &buffer);
			}
			alSourcei(src.al_source, AL_LOOPING, AL_TRUE);
			ALenum error = alGetError();
			if (error != AL_NO_ERROR)
				LOG_ERROR("update_sound error: %s", alGetString(error));
		}
		return 1;
	}
	return 0;
}

// A source out of hearing is released, a paused one within hearing plays
// again. 0 when the source was released.
int check_range(int i, const listener_state &l)
{
	sound_source &src = sound_sources[i];
	sound_object &o = sound_objects[src.object];
	ALint relative = AL_FALSE;
	alGetSourcei(src.al_source, AL_SOURCE_RELATIVE, &relative);
	// A listener-relative source has no place in the world and is not released for distance.
	if (relative)
		return 1;
	ALfloat p[3];
	// The position is read back from the source because follow_actors may have moved it; the
	// object still holds the cell it was requested for.
	alGetSourcefv(src.al_source, AL_POSITION, p);
	int d2 = squared_distance(l.own_x, l.own_y, static_cast<int>(p[0]), static_cast<int>(p[1]));
	int far = hearing_distance_sq(o.type);
	ALint state;
	alGetSourcei(src.al_source, AL_SOURCE_STATE, &state);
	int released = 0;
	if (d2 > far && state == AL_PLAYING) {
		// The object is kept, unlike in end_source_sound. It still has its chosen variant, and
		// tick_objects can start it again from its first stage.
		o.playing = 0;
		unload_source(i);
		released = 1;
	} else if (enable_sound && d2 < far && state == AL_PAUSED) {
		LOG_ERROR("Sound error: We found a wasted source. Sound %d (%s) was loaded into a source and paused!!\n", i,
			  sound_type_data[o.type].name);
		alSourcePlay(src.al_source);
		o.playing = 1;
	}
	ALenum error = alGetError();
	if (error != AL_NO_ERROR) {
		char word[sizeof(reg_error_str)];
		my_strcp(word, reg_error_str);
		for (char *c = word; *c; c++)
			*c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
		LOG_ERROR("update_sound %s: %s", word, alGetString(error));
	}
	return !released;
}

// One used source for the tick: its time, stage, gain and range. 0 when it
// was released (the next one took its index).
int tick_source(int i, int ms, const listener_state &l)
{
	sound_source &src = sound_sources[i];
	if (src.stage == STAGE_STREAM) {
		// Streams are not tied to a sound object; only their time is advanced here.
		src.play_ms += ms;
		return 1;
	}
	if (src.cookie == 0 || src.object < 0 || src.object >= MAX_SOUND_OBJECTS) {
		end_source_sound(i);
		return 0;
	}
	sound_object &o = sound_objects[src.object];
	const sound_variant *v = object_variant(o);
	if (o.type < 0 || src.stage < 0 || !v) {
		end_source_sound(i);
		return 0;
	}
	const sound_type &t = sound_type_data[o.type];
	// The requested gain is unchanged, but the product is worked out anew, so a moved volume
	// option reaches a playing sound on the next tick.
	update_source_gain(i, src.object, o.gain);
	ALint state;
	alGetSourcei(src.al_source, AL_SOURCE_STATE, &state);
	// A source stops by itself only after its whole queue has been played.
	if (state == AL_STOPPED) {
		src.stage = STAGE_FINISHED;
		end_source_sound(i);
		return 0;
	}
	ALuint current = current_queued_buffer(src, t);
	int stage_sample = src.stage <= STAGE_OUTRO ? file_sample(stage_file(*v, src.stage)) : -1;
	bool same = stage_sample >= 0 && sound_samples[stage_sample].buffer == current;
	if (!same) {
		// The buffer playing is not that of the recorded stage: either a later stage has begun or
		// the sound is over.
		if (!follow_stage(src, t, *v, current)) {
			end_source_sound(i);
			return 0;
		}
	} else if (t.loops != 0 && o.age_ms > played_length_ms(*v, src.stage)) {
		end_source_sound(i);
		return 0;
	}
	if (!check_range(i, l))
		return 0;
	src.play_ms += ms;
	return 1;
}

void set_listener(const listener_state &l)
{
	// Velocity is zero here and for the sources started below, so no Doppler shift arises.
	alListener3f(AL_POSITION, static_cast<float>(l.own_x), static_cast<float>(l.own_y), 0.0f);
	alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alListenerfv(AL_ORIENTATION, l.at);
}

void lock_actors()
{
	if (actors_list_mutex)
		CHECKED_LOCK(actors_list_mutex);
}

void unlock_actors()
{
	if (actors_list_mutex)
		CHECKED_UNLOCK(actors_list_mutex);
}

} // namespace

sound_cookie new_sound_cookie()
{
	sound_cookie c = next_sound_cookie++;
	// After the largest unsigned value the counter wraps to 0 and is set to 1, as 0 stands for no
	// sound.
	if (next_sound_cookie == 0)
		next_sound_cookie = 1;
	return c;
}

int get_free_sound_object()
{
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++)
		if (sound_objects[i].type < 0 && sound_objects[i].cookie == 0)
			return i;
	return -1;
}

// Touches the object only. A caller must release the source playing it as well, or that source
// would refer to a free entry.
void free_sound_object(int index)
{
	if (index < 0 || index >= MAX_SOUND_OBJECTS)
		return;
	sound_object &o = sound_objects[index];
	o.type = o.x = o.y = -1;
	o.variant = -1;
	o.loaded = o.playing = 0;
	o.cookie = 0;
	o.age_ms = 0;
}

int get_sound_object_index(sound_cookie cookie)
{
	// Free entries carry cookie 0, so searching for 0 would return one of them.
	if (!cookie)
		return -1;
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++)
		if (sound_objects[i].cookie == cookie)
			return i;
	return -1;
}

int get_source_index_by_cookie(sound_cookie cookie)
{
	if (!cookie)
		return -1;
	for (int i = 0; i < num_used_sources; i++)
		if (sound_sources[i].cookie == cookie)
			return i;
	return -1;
}

void reset_source(sound_source *s)
{
	if (s->al_source) {
		// The order matters: OpenAL refuses to change the buffer of a playing source. Setting the
		// buffer to 0 then empties the whole queue. The source name itself is kept for reuse.
		alSourceStop(s->al_source);
		alSourcei(s->al_source, AL_BUFFER, 0);
		alSourcei(s->al_source, AL_LOOPING, AL_FALSE);
	}
	s->priority = 0;
	s->play_ms = 0;
	s->object = -1;
	s->stage = -1;
	s->cookie = 0;
	s->samples[0] = s->samples[1] = s->samples[2] = -1;
}

void insert_source_at(int position)
{
	// Takes the first unused record, clears it and moves it to the position, pushing the later
	// ones up by one. With 3 used and position 1, record 3 goes to 1 and the old 1 and 2 become 2
	// and 3. The caller raises num_used_sources.
	int from = std::min(num_used_sources, max_sound_sources - 1);
	reset_source(&sound_sources[from]);
	move_source(from, position);
}

// No playing sound is pushed out: a full pool gives -1 whatever the priority. With used priorities
// 2, 5, 5, 9 a new 5 gets index 1, ahead of its equals.
int get_free_source(int priority)
{
	if (num_used_sources >= max_sound_sources)
		return -1;
	for (int i = 0; i <= max_sound_sources - 2; i++) {
		if (i >= num_used_sources)
			// The unused records lie behind the used ones.
			reset_source(&sound_sources[i]);
		else if (sound_sources[i].priority >= priority)
			insert_source_at(i);
		else
			continue;
		sound_sources[i].priority = priority;
		num_used_sources++;
		return i;
	}
	return -1;
}

int unload_source(int index)
{
	// An index of -1 from a failed lookup ends here without effect.
	if (index < 0 || index >= num_used_sources)
		return 0;
	if (index >= max_sound_sources) {
		LOG_ERROR("Trying to unload invalid source! Index: %d, Num Sources: %d, Max Sources: %d\n", index,
			  num_used_sources, max_sound_sources);
		return 0;
	}
	sound_source &s = sound_sources[index];
	if (!alIsSource(s.al_source))
		LOG_ERROR("Attempting to stop invalid sound source %d with index %d", static_cast<int>(s.al_source), index);
	reset_source(&s);
	// The cleared record goes behind the used ones before the count drops. This keeps the used
	// records contiguous and in order, and lowers each later index by one.
	move_source(index, num_used_sources - 1);
	num_used_sources--;
	clear_al_errors();
	return 1;
}

void free_sample(int index)
{
	if (index < 0 || index >= MAX_SOUND_SAMPLES)
		return;
	sound_sample &s = sound_samples[index];
	// OpenAL does not delete a buffer that is still attached to a source, so the sources using it
	// must have been reset before.
	if (s.buffer && alIsBuffer(s.buffer))
		alDeleteBuffers(1, &s.buffer);
	s = sound_sample();
}

void unload_sample(int index)
{
	if (index < 0 || index >= MAX_SOUND_SAMPLES)
		return;
	// Several file entries can share one sample. All of them must forget it, or they would play
	// whatever the record holds next.
	for (int i = 0; i < num_sound_files; i++)
		if (sound_files[i].sample == index)
			sound_files[i].sample = -1;
	free_sample(index);
}

int load_sample(const char *file_name)
{
	// A file already decoded for another entry is shared instead of being decoded twice.
	for (int i = 0; i < num_sound_files; i++)
		if (sound_files[i].sample >= 0 && strcasecmp(sound_files[i].file_name, file_name) == 0)
			return sound_files[i].sample;
	int index = choose_sample_record();
	if (index < 0)
		return -1;
	unload_sample(index);
	char path[200];
	safe_snprintf(path, sizeof(path), "%s%s", datadir, file_name);
	ALenum format;
	ALsizei size;
	ALfloat frequency;
	char *data = load_ogg_file(path, &format, &size, &frequency);
	if (!data)
		return -1;
	sound_sample &s = sound_samples[index];
	clear_al_errors();
	alGenBuffers(1, &s.buffer);
	ALenum error = alGetError();
	if (error != AL_NO_ERROR) {
		LOG_ERROR("Error generating buffer: %s", alGetString(error));
		s = sound_sample();
		free(data);
		return -1;
	}
	// alBufferData copies the samples, so the decoded data can be freed at once.
	alBufferData(s.buffer, format, data, size, static_cast<ALsizei>(frequency));
	free(data);
	error = alGetError();
	if (error != AL_NO_ERROR) {
		LOG_ERROR("Error loading buffer: %s", alGetString(error));
		alDeleteBuffers(1, &s.buffer);
		s = sound_sample();
		return -1;
	}
	s.format = format;
	s.frequency = static_cast<int>(frequency);
	alGetBufferi(s.buffer, AL_BITS, &s.bits);
	alGetBufferi(s.buffer, AL_CHANNELS, &s.channels);
	alGetBufferi(s.buffer, AL_SIZE, &s.size);
	// 16 bits, 2 channels and 44100 Hz make 176400 bytes per second, so 352800 bytes last 2000 ms.
	// The wider type keeps size * 1000 from overflowing, which an int would do beyond about 2 MB.
	int bytes_per_second = (s.bits / 8) * s.channels * s.frequency;
	s.length_ms = bytes_per_second > 0 ? static_cast<int>(static_cast<long long>(s.size) * 1000 / bytes_per_second) : 0;
	return index;
}

int pick_sound_variant(int type)
{
	if (type < 0 || type >= num_sound_types || sound_type_data[type].num_variants <= 0)
		return -1;
	sound_type &t = sound_type_data[type];
	// The draw is made anew on each call, so a retry after a failed load may choose another
	// variant.
	int v = qv_rand() % t.num_variants;
	for (int s = STAGE_INTRO; s <= STAGE_OUTRO; s++) {
		int file = stage_file(t.variants[v], s);
		if (file < 0 || file >= num_sound_files || !sound_files[file].file_name[0] || sound_files[file].sample >= 0)
			continue;
		sound_files[file].sample = load_sample(sound_files[file].file_name);
		// One declared stage that cannot be decoded rejects the whole variant.
		if (sound_files[file].sample < 0)
			return -1;
	}
	return v;
}

void update_source_gain(int source, int n, float g)
{
	sound_object &o = sound_objects[n];
	sound_source &src = sound_sources[source];
	o.gain = g;
	const sound_type &t = sound_type_data[o.type];
	int kind = t.type;
	// These four kinds bypass the weather adjustment.
	if (kind != SOUND_KIND_ENVIRONMENTAL && kind != SOUND_KIND_GAMEWIN && kind != SOUND_KIND_WARNINGS &&
	    kind != SOUND_KIND_CLIENT)
		g = weather_adjust_gain(g, src.cookie);
	const sound_variant *v = object_variant(o);
	// A request of 1.0 with a kind volume of 0.5, an overall volume of 0.8 and a variant gain of
	// 0.5 ends up at 0.2.
	float gain = g * sound_kind_gain(kind) * sound_gain * (v ? v->gain : 1.0f);
	if (gain != o.current_gain) {
		o.current_gain = gain;
		alSourcef(src.al_source, AL_GAIN, gain);
	}
	clear_al_errors();
}

void sound_source_set_gain(sound_cookie cookie, float gain)
{
	if (!cookie || !sound_on)
		return;
	LOCK_SOUND_LIST();
	int s = get_source_index_by_cookie(cookie);
	if (s >= 0 && sound_sources[s].object >= 0 && sound_sources[s].stage != STAGE_STREAM)
		update_source_gain(s, sound_sources[s].object, gain);
	UNLOCK_SOUND_LIST();
}

int play_sound_object(int n, int x, int y, float gain)
{
	if (!sound_inited || n < 0 || n >= MAX_SOUND_OBJECTS)
		return 0;
	sound_object &o = sound_objects[n];
	if (o.type < 0 || o.type >= num_sound_types)
		return 0;
	const sound_type &t = sound_type_data[o.type];
	// An object that was started before keeps its variant, so it sounds the same when it comes
	// back into range.
	if (!o.loaded) {
		o.variant = pick_sound_variant(o.type);
		if (o.variant < 0)
			return 0;
		o.loaded = 1;
	}
	const sound_variant &v = t.variants[o.variant];
	int i = get_free_source(t.priority);
	if (i < 0) {
		LOG_ERROR("%s: %d sources allocated", toomany_str, max_sound_sources);
		return 0;
	}
	// Bound only after get_free_source, which may have shifted the records.
	sound_source &src = sound_sources[i];
	src.object = n;
	src.play_ms = 0;
	int intro = file_sample(v.intro), main = file_sample(v.main), outro = file_sample(v.outro);
	src.stage = sample_valid(intro) ? STAGE_INTRO : STAGE_MAIN;
	alSourcef(src.al_source, AL_PITCH, 1.0f);
	update_source_gain(i, n, gain);
	alSource3f(src.al_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alSource3f(src.al_source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), 0.0f);
	clear_al_errors();
	alSourcei(src.al_source, AL_BUFFER, 0);
	bool intro_queued = false;
	if (src.stage == STAGE_INTRO) {
		queue_stage(src, STAGE_INTRO, intro);
		intro_queued = true;
	}
	if (sample_valid(main)) {
		// An endless main stage is queued once and looped; a finite one is queued once for each
		// play. This must agree with the counting in current_queued_buffer.
		int plays = t.loops == 0 ? 1 : t.loops;
		for (int k = 0; k < plays; k++)
			queue_stage(src, STAGE_MAIN, main);
	}
	// A looping main stage never runs out, so an endless sound gets no outro.
	if (t.loops != 0 && sample_valid(outro))
		queue_stage(src, STAGE_OUTRO, outro);
	ALenum error = alGetError();
	if (error != AL_NO_ERROR) {
		LOG_ERROR("Error with alSourceQueueBuffers: %s, Name: %s. Source: %d\n", alGetString(error), t.name,
			  static_cast<int>(src.al_source));
		unload_source(i);
		return 0;
	}
	if (t.positional) {
		alSourcei(src.al_source, AL_SOURCE_RELATIVE, AL_FALSE);
		alSourcef(src.al_source, AL_REFERENCE_DISTANCE, reference_distance);
		alSourcef(src.al_source, AL_ROLLOFF_FACTOR, rolloff_factor);
	} else {
		alSourcei(src.al_source, AL_SOURCE_RELATIVE, AL_TRUE);
	}
	// With an intro in the queue, looping has to wait until follow_stage has removed it.
	alSourcei(src.al_source, AL_LOOPING, !intro_queued && t.loops == 0 ? AL_TRUE : AL_FALSE);
	alSourcePlay(src.al_source);
	o.playing = 1;
	// Lets stop_sound find the source; tick_source would release a source whose cookie is still 0.
	src.cookie = o.cookie;
	clear_al_errors();
	return 1;
}

void update_sound(int ms)
{
	lock_actors();
	LOCK_SOUND_LIST();
	if (num_sound_types == 0 || disable_sound) {
		UNLOCK_SOUND_LIST();
		unlock_actors();
		return;
	}
	listener_state l = own_listener();
	if (own_actor && restart_spell_sounds_pending && !disconnected) {
		restart_active_spell_sounds();
		restart_spell_sounds_pending = 0;
	}
	// Runs even without an open device, so that finite objects still age and are dropped instead
	// of filling the table.
	tick_objects(ms, l);
	if (sound_inited)
		set_listener(l);
	if (!sound_inited || num_used_sources == 0) {
		UNLOCK_SOUND_LIST();
		unlock_actors();
		return;
	}
	follow_actors(l);
	// The remaining work uses the copied listener state and no actor, so the actor list is freed
	// early.
	unlock_actors();
	// The count is read again on each pass because releases shrink it, and the index stays put
	// after one.
	for (int i = 0; i < num_used_sources;)
		i += tick_source(i, ms, l);
	UNLOCK_SOUND_LIST();
	clear_al_errors();
}

// A code without a case of its own, such as OV_EIMPL, is logged with the unknown text.
void print_ogg_error(int code)
{
	const char *text;
	switch (code) {
	case OV_FALSE: text = false_str; break;
	case OV_EOF: text = eof_str; break;
	case OV_HOLE: text = hole_str; break;
	case OV_EREAD: text = snd_read_str; break;
	case OV_EFAULT: text = intern_str; break;
	case OV_EINVAL: text = einval_str; break;
	case OV_ENOTVORBIS: text = notvorbis_str; break;
	case OV_EBADHEADER: text = header_str; break;
	case OV_EVERSION: text = snd_version_str; break;
	case OV_EBADLINK: text = ebadlink_str; break;
	case OV_ENOSEEK: text = enoseek_str; break;
	default: text = unknown_str; break;
	}
	LOG_ERROR("%s", text);
}

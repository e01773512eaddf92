/*
 * Shares the program's Latin-1 text with other X11 programs and fetches theirs, over SDL's own
 * display connection. Setting a text stores it and claims the selection; the text leaves later,
 * when another program's request reaches the event handler and is answered from the stored copy.
 * Getting a text returns that copy while our window owns the selection; otherwise the owner is
 * asked to write into a property of our window, and the code polls for the result. One static
 * state, filled by init and emptied by shutdown, serves all of this. Public functions take the
 * display lock; the helpers expect it to be held already.
 */
#include "platform/clipboard.h"

#include <cstring>
#include <ctime>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <SDL/SDL.h>

namespace
{

const unsigned char first_colour_code = 127;
const unsigned char last_colour_code = 155;
// XGetWindowProperty counts lengths in 32-bit units, so one chunk is 65536 * 4 = 262144 bytes and
// a paste of the full size takes four reads.
const long property_chunk_longs = 65536;
const int poll_slice_ms = 50;
const size_t request_overhead_bytes = 256;
const char property_name[] = "VALDRUNE_CLIPBOARD";

// A text is kept only while its `owned` entry is true: a failed claim, a lost selection and
// shutdown each clear both.
struct clipboard_state {
	Display *display;
	Window window; // ours, unmapped; owns our selections
	void (*lock)();
	void (*unlock)();
	Atom selections[2]; // by clipboard_selection
	Atom targets;
	Atom utf8_string;
	Atom incr;
	Atom property;
	std::string texts[2]; // what we own, by clipboard_selection
	bool owned[2];
};

// Whole run: bound by clipboard_init, cleared by clipboard_shutdown.
clipboard_state state;
bool bound = false;

// Holds SDL's lock on the shared connection for one scope, so that early returns release it too.
// The destructor reads state.unlock again, so the pointers in `state` must not be cleared while a
// lock is alive.
class display_lock
{
public:
	display_lock()
	{
		if (state.lock)
			state.lock();
	}
	~display_lock()
	{
		if (state.unlock)
			state.unlock();
	}
	display_lock(const display_lock &) = delete;
	display_lock &operator=(const display_lock &) = delete;
};

bool is_colour_code(unsigned char c)
{
	return c >= first_colour_code && c <= last_colour_code;
}

// Bytes of our text that no other program should see as characters.
bool left_out(unsigned char c)
{
	return c == '\0' || c == '\r' || is_colour_code(c);
}

std::string latin1_for_others(const std::string &text)
{
	std::string out;
	out.reserve(text.size());
	for (unsigned char c : text)
		if (!left_out(c))
			out += static_cast<char>(c);
	return out;
}

// Real time, not the injectable clock: the wait is for another program,
// and a test's frozen clock must not make it endless.
int64_t monotonic_ms()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for an event of that type on our window that `wanted` accepts.
template <typename Wanted> bool wait_for_event(int type, XEvent *event, int64_t deadline, Wanted wanted)
{
	for (;;) {
		// The queue is emptied before the deadline is tested, so an event that has already arrived
		// still counts when time is up. Events that `wanted` refuses are taken off the queue and
		// dropped.
		while (XCheckTypedWindowEvent(state.display, state.window, type, event))
			if (wanted(*event))
				return true;
		int64_t left = deadline - monotonic_ms();
		if (left <= 0)
			return false;
		// Sleeps until the connection has data, but no longer than a slice: with 30 ms left it
		// waits 30, with 400 left 50. The result of poll is not needed, because the loop looks at
		// the queue again either way.
		struct pollfd connection = {ConnectionNumber(state.display), POLLIN, 0};
		poll(&connection, 1, static_cast<int>(left < poll_slice_ms ? left : poll_slice_ms));
	}
}

// Reads and deletes our property. Sets `type`; false when it is missing.
bool take_property(Atom *type, std::string *bytes)
{
	long offset = 0;
	*type = None;
	for (;;) {
		Atom got_type;
		int format;
		unsigned long items, after;
		unsigned char *data = NULL;
		// Reads without deleting, since a long property takes several rounds and must stay until
		// the last one.
		if (XGetWindowProperty(state.display, state.window, state.property, offset, property_chunk_longs, False,
				       AnyPropertyType, &got_type, &format, &items, &after, &data) != Success)
			return false;
		*type = got_type;
		if (got_type != None && format == 8 && bytes->size() < CLIPBOARD_MAX_PASTE) {
			size_t room = CLIPBOARD_MAX_PASTE - bytes->size();
			bytes->append(reinterpret_cast<char *>(data), items < room ? items : room);
		}
		if (data)
			XFree(data);
		// Data that is not in 8-bit format adds no bytes but still reports its type and gets
		// deleted. The INCR announcement, a 32-bit property, passes through here that way, and its
		// deletion starts the transfer.
		if (got_type == None || format != 8 || after == 0 || bytes->size() >= CLIPBOARD_MAX_PASTE)
			break;
		// The offset counts 32-bit units while `items` counts bytes: a full chunk of 262144 bytes
		// moves it on by 65536.
		offset += static_cast<long>(items / 4);
	}
	// Deleting tells an INCR owner to write its next piece: never delete a
	// property we did not read, which may have been written meanwhile.
	if (*type == None)
		return false;
	XDeleteProperty(state.display, state.window, state.property);
	return true;
}

// An INCR transfer: the owner writes the text in pieces, each after we
// deleted the one before; an empty piece ends it.
bool take_incremental(std::string *bytes, int64_t deadline)
{
	for (;;) {
		XEvent event;
		// Our own deletions raise PropertyNotify as well, with the state PropertyDelete; only new
		// values announce a piece.
		bool arrived = wait_for_event(PropertyNotify, &event, deadline, [](const XEvent &e) {
			return e.xproperty.atom == state.property && e.xproperty.state == PropertyNewValue;
		});
		if (!arrived)
			return false;
		std::string piece;
		Atom type;
		// The notice of the INCR property itself, already taken, may come
		// first: a property that is gone is no piece.
		if (!take_property(&type, &piece))
			continue;
		if (piece.empty())
			return true;
		// Cannot wrap below zero: the caller passes an empty string, and the loop returns as soon
		// as the limit is reached.
		size_t room = CLIPBOARD_MAX_PASTE - bytes->size();
		bytes->append(piece, 0, piece.size() < room ? piece.size() : room);
		if (bytes->size() >= CLIPBOARD_MAX_PASTE)
			return true;
	}
}

// Asks the selection's owner for its text as `target`; false when it
// refuses or does not answer in time.
bool convert_selection(Atom selection, Atom target, Atom *type, std::string *bytes)
{
	int64_t deadline = monotonic_ms() + CLIPBOARD_TIMEOUT_MS;
	// Removes what an earlier conversion may have left, so that it is not taken for the answer to
	// this one.
	XDeleteProperty(state.display, state.window, state.property);
	XConvertSelection(state.display, selection, target, state.property, state.window, CurrentTime);
	XFlush(state.display);
	XEvent event;
	// Comparing the target as well skips a late answer to an earlier attempt, such as the one for
	// UTF8_STRING arriving while STRING is being asked for.
	bool answered = wait_for_event(SelectionNotify, &event, deadline, [&](const XEvent &e) {
		return e.xselection.selection == selection && e.xselection.target == target;
	});
	if (!answered || event.xselection.property == None)
		return false;
	if (!take_property(type, bytes))
		return false;
	if (*type != state.incr)
		return true;
	// The bytes so far belong to the announcement, not to the text. The transfer may run until
	// 2000 ms after the request began, and on success the caller sees the target it asked for as
	// the type, not INCR.
	bytes->clear();
	if (!take_incremental(bytes, deadline + CLIPBOARD_TIMEOUT_MS))
		return false;
	*type = target;
	return true;
}

int selection_index(Atom selection)
{
	for (int i = 0; i < 2; i++)
		if (state.selections[i] == selection)
			return i;
	return -1;
}

size_t largest_property_bytes()
{
	// Gives 0 when the server has no extended requests; the plain limit then applies. Both count
	// 4-byte units: 65535 units give 262140 bytes, less 256 kept for the request's own header.
	long words = XExtendedMaxRequestSize(state.display);
	if (words == 0)
		words = XMaxRequestSize(state.display);
	return static_cast<size_t>(words) * 4 - request_overhead_bytes;
}

// Writes our text of `which` as `target` into the requestor's property;
// false for a target we do not give.
bool answer_request(const XSelectionRequestEvent &request, int which, Atom property)
{
	if (request.target == state.targets) {
		// Xlib takes 32-bit property data as an array of longs, which is what Atom is, so the
		// array can be passed as it stands.
		Atom offered[] = {state.targets, state.utf8_string, XA_STRING};
		XChangeProperty(state.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
				reinterpret_cast<unsigned char *>(offered), 3);
		return true;
	}
	std::string data;
	Atom type;
	const std::string &text = state.texts[which];
	// The size limit below applies to the converted text. Accented letters take two bytes in
	// UTF-8, so a long text may be refused as UTF8_STRING and still fit as STRING.
	if (request.target == state.utf8_string) {
		data = clipboard_latin1_to_utf8(text.data(), text.size());
		type = state.utf8_string;
	} else if (request.target == XA_STRING) {
		data = latin1_for_others(text);
		type = XA_STRING;
	} else {
		return false;
	}
	// Texts too large for one request are refused rather than cut.
	if (data.size() > largest_property_bytes())
		return false;
	XChangeProperty(state.display, request.requestor, property, type, 8, PropModeReplace,
			reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size()));
	return true;
}

// Answers each request, even a refused one: a reply with property None tells the requestor to stop
// waiting. The data must be in the property before the reply is sent, because the requestor reads
// it on receiving the notice.
void serve_request(const XSelectionRequestEvent &request)
{
	int which = selection_index(request.selection);
	// Old clients name no property: the target's name is used.
	Atom property = request.property != None ? request.property : request.target;
	// The order of the tests matters: an unknown selection gives -1, which must not reach the
	// arrays.
	bool given = which >= 0 && state.owned[which] && answer_request(request, which, property);

	XEvent reply;
	memset(&reply, 0, sizeof(reply));
	reply.xselection.type = SelectionNotify;
	reply.xselection.display = state.display;
	reply.xselection.requestor = request.requestor;
	reply.xselection.selection = request.selection;
	reply.xselection.target = request.target;
	reply.xselection.property = given ? property : None;
	reply.xselection.time = request.time;
	XSendEvent(state.display, request.requestor, False, NoEventMask, &reply);
	XFlush(state.display);
}

// Writes one or two bytes, enough for code points below 0x800; callers pass Latin-1 only. For
// example 0xe9 becomes 0xc3 0xa9.
void append_utf8(std::string *out, unsigned int code_point)
{
	if (code_point < 0x80) {
		*out += static_cast<char>(code_point);
		return;
	}
	*out += static_cast<char>(0xc0 | (code_point >> 6));
	*out += static_cast<char>(0x80 | (code_point & 0x3f));
}

// The length of the UTF-8 sequence at `text` and its code point; 0 when the
// sequence is broken (overlong, cut, or a surrogate).
size_t decode_utf8(const unsigned char *text, size_t left, unsigned int *code_point)
{
	// Needs at least one byte left, which the caller's loop ensures.
	unsigned char lead = text[0];
	size_t length;
	unsigned int value, least;
	if (lead < 0x80) {
		*code_point = lead;
		return 1;
	} else if ((lead & 0xe0) == 0xc0) {
		length = 2, value = lead & 0x1f, least = 0x80;
	} else if ((lead & 0xf0) == 0xe0) {
		length = 3, value = lead & 0x0f, least = 0x800;
	} else if ((lead & 0xf8) == 0xf0) {
		length = 4, value = lead & 0x07, least = 0x10000;
	} else {
		return 0;
	}
	if (length > left)
		return 0;
	for (size_t i = 1; i < length; i++) {
		if ((text[i] & 0xc0) != 0x80)
			return 0;
		value = (value << 6) | (text[i] & 0x3f);
	}
	// `least` is the smallest value that needs this length, so overlong forms fail: 0xc0 0x80
	// decodes to 0, below 0x80. The valid pair 0xc3 0xa9 gives (3 << 6) | 0x29 = 0xe9.
	if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
		return 0;
	*code_point = value;
	return length;
}

void forget_selection(int which)
{
	state.owned[which] = false;
	state.texts[which].clear();
}

} // namespace

std::string clipboard_latin1_to_utf8(const char *text, size_t len)
{
	std::string out;
	out.reserve(len * 2);
	for (size_t i = 0; i < len; i++) {
		unsigned char c = static_cast<unsigned char>(text[i]);
		if (!left_out(c))
			append_utf8(&out, c);
	}
	return out;
}

std::string clipboard_utf8_to_latin1(const char *text, size_t len)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
	std::string out;
	out.reserve(len);
	for (size_t i = 0; i < len;) {
		unsigned int code_point = 0;
		size_t length = decode_utf8(bytes + i, len - i, &code_point);
		// Skips a single byte, so decoding picks up again at the next valid lead byte. A euro sign
		// cut to 0xe2 0x82 gives two question marks, a whole one gives one.
		if (length == 0) {
			out += '?';
			i++;
			continue;
		}
		i += length;
		// Code points that equal colour codes are dropped, so pasted text cannot bring colours in.
		if (code_point > 0xff)
			out += '?';
		else if (!left_out(static_cast<unsigned char>(code_point)))
			out += static_cast<char>(code_point);
	}
	return out;
}

int clipboard_init()
{
	// Lets go of an earlier window and its selections first; a failure below then leaves the
	// clipboard unbound.
	clipboard_shutdown();
	SDL_SysWMinfo info;
	// SDL_GetWMInfo requires the version to be filled in before the call.
	SDL_VERSION(&info.version);
	if (!SDL_GetVideoSurface() || SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
		return 0;
	state.display = info.info.x11.display;
	state.lock = info.info.x11.lock_func;
	state.unlock = info.info.x11.unlock_func;
	{
		display_lock lock;
		state.window = XCreateSimpleWindow(state.display, DefaultRootWindow(state.display), 0, 0, 1, 1, 0, 0, 0);
		// Needed for the PropertyNotify events of incremental transfers; selection events arrive
		// without being selected.
		XSelectInput(state.display, state.window, PropertyChangeMask);
		state.selections[CLIPBOARD_MAIN] = XInternAtom(state.display, "CLIPBOARD", False);
		state.selections[CLIPBOARD_PRIMARY] = XA_PRIMARY;
		state.targets = XInternAtom(state.display, "TARGETS", False);
		state.utf8_string = XInternAtom(state.display, "UTF8_STRING", False);
		state.incr = XInternAtom(state.display, "INCR", False);
		state.property = XInternAtom(state.display, property_name, False);
		XFlush(state.display);
	}
	bound = true;
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	return 1;
}

void clipboard_shutdown()
{
	if (!bound)
		return;
	{
		display_lock lock;
		// `owned` can be out of date while a SelectionClear waits in the queue, so the server is
		// asked; otherwise this could take the selection away from its new owner.
		for (int i = 0; i < 2; i++)
			if (state.owned[i] && XGetSelectionOwner(state.display, state.selections[i]) == state.window)
				XSetSelectionOwner(state.display, state.selections[i], None, CurrentTime);
		XDestroyWindow(state.display, state.window);
		XFlush(state.display);
	}
	for (int i = 0; i < 2; i++)
		forget_selection(i);
	state.display = NULL;
	state.window = None;
	state.lock = state.unlock = NULL;
	bound = false;
}

void clipboard_copy_text(const char *text)
{
	if (text)
		clipboard_set_text(CLIPBOARD_MAIN, text, strlen(text));
}

void clipboard_set_primary_text(const char *text)
{
	if (text)
		clipboard_set_text(CLIPBOARD_PRIMARY, text, strlen(text));
}

void clipboard_set_text(clipboard_selection which, const char *text, size_t len)
{
	if (!bound || !text)
		return;
	display_lock lock;
	state.texts[which].assign(text, len);
	// XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
	XSetSelectionOwner(state.display, state.selections[which], state.window, CurrentTime);
	state.owned[which] = XGetSelectionOwner(state.display, state.selections[which]) == state.window;
	if (!state.owned[which])
		state.texts[which].clear();
	XFlush(state.display);
}

bool clipboard_get_text(clipboard_selection which, std::string *out)
{
	out->clear();
	if (!bound)
		return false;
	display_lock lock;
	Atom selection = state.selections[which];
	Window owner = XGetSelectionOwner(state.display, selection);
	if (owner == None)
		return false;
	// Our own text must not go through a conversion: the request would wait for the event loop,
	// which cannot run during this call, and would time out. The direct copy also keeps colour
	// codes and soft breaks.
	if (owner == state.window) {
		*out = state.texts[which];
		return state.owned[which];
	}
	std::string bytes;
	Atom type;
	if (convert_selection(selection, state.utf8_string, &type, &bytes) && type == state.utf8_string) {
		*out = clipboard_utf8_to_latin1(bytes.data(), bytes.size());
		return true;
	}
	// A failed first attempt may have left bytes behind.
	bytes.clear();
	if (!convert_selection(selection, XA_STRING, &type, &bytes))
		return false;
	for (unsigned char c : bytes)
		if (!left_out(c))
			*out += static_cast<char>(c);
	return true;
}

int clipboard_handle_syswm_event(const SDL_SysWMmsg *msg)
{
	if (!bound || !msg || msg->subsystem != SDL_SYSWM_X11)
		return 0;
	const XEvent &event = msg->event.xevent;
	// Events for other windows return 0 and stay the caller's concern.
	if (event.type == SelectionRequest && event.xselectionrequest.owner == state.window) {
		display_lock lock;
		serve_request(event.xselectionrequest);
		return 1;
	}
	if (event.type == SelectionClear && event.xselectionclear.window == state.window) {
		int which = selection_index(event.xselectionclear.selection);
		if (which >= 0)
			forget_selection(which);
		return 1;
	}
	return 0;
}

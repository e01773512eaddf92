// Copy and paste of plain text through the X11 selections: CLIPBOARD for the
// copy, cut and paste keys, PRIMARY for the text the player selects.
//
// Ownership: a small unmapped window of ours, made on the SDL window's display
// connection, owns our selections. Other programs' requests for them arrive
// through the SDL event loop as SDL_SYSWMEVENT (clipboard_init enables that
// event); the loop hands each one to clipboard_handle_syswm_event, which
// answers TARGETS, UTF8_STRING and STRING and refuses every other target.
// Losing a selection to another program forgets our text of it.
//
// Text: ours is ISO-8859-1. It is handed out as UTF-8 for UTF8_STRING and as
// it is for STRING; colour codes (bytes 127 to 155) and soft breaks ('\r')
// are not characters of either and are left out. Pasted text is asked for as
// UTF8_STRING, then STRING; characters beyond ISO-8859-1 and broken UTF-8
// become '?'. Large transfers (INCR) are read too, up to
// CLIPBOARD_MAX_PASTE bytes. Asking another program waits for its answer
// at most CLIPBOARD_TIMEOUT_MS; a silent owner gives no text.
//
// What callers put on the clipboard is their business: fields that hide
// their text (passwords) must never call the copy functions, and pasted text
// is filtered and bounded by the field that receives it.
//
// Without an X11 SDL window (no video, another driver) every call does
// nothing and pastes give no text. Main thread only.
#ifndef QV_PLATFORM_CLIPBOARD_H
#define QV_PLATFORM_CLIPBOARD_H

#include <string>

#include <SDL/SDL_syswm.h>

enum clipboard_selection {
	CLIPBOARD_MAIN,    // the CLIPBOARD selection: copy and paste keys
	CLIPBOARD_PRIMARY, // the PRIMARY selection: selected text
};

const int CLIPBOARD_TIMEOUT_MS = 1000;
const size_t CLIPBOARD_MAX_PASTE = 1 << 20;

// Binds the clipboard to the SDL window's display (after SDL_SetVideoMode);
// 1 on success, 0 without an X11 window. Calling it again rebinds it.
int clipboard_init();
// Gives up our selections and our window; before the video shuts down.
void clipboard_shutdown();

// Puts the text (ISO-8859-1, terminated) on the CLIPBOARD selection; NULL
// does nothing.
void clipboard_copy_text(const char *text);
// Makes the text the PRIMARY selection (the player's selected text).
void clipboard_set_primary_text(const char *text);
// Puts `len` bytes of text on a selection and takes its ownership.
void clipboard_set_text(clipboard_selection which, const char *text, size_t len);

// The selection's text in ISO-8859-1; false (out empty) when there is none,
// no owner answers in time, or the clipboard is not bound.
bool clipboard_get_text(clipboard_selection which, std::string *out);

// For the SDL event loop: answers another program's request for our
// selection or notes the loss of one. Returns 1 when the event belonged to
// the clipboard, else 0.
int clipboard_handle_syswm_event(const SDL_SysWMmsg *msg);

// ISO-8859-1 <-> UTF-8 as the clipboard converts (see above).
std::string clipboard_latin1_to_utf8(const char *text, size_t len);
std::string clipboard_utf8_to_latin1(const char *text, size_t len);

#endif

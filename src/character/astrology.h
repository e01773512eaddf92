// Astrology: the reading of a character's signs that the server sends as a
// text, shown in its own window. Main thread only.
#ifndef QV_CHARACTER_ASTROLOGY_H
#define QV_CHARACTER_ASTROLOGY_H

// Shutdown: the astrology texts.
void free_astrology_text();

#endif

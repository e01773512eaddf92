// Knowledge: what the character has learnt and is researching. So far only
// its tab of the statistics window. Main thread only.
#ifndef QV_CHARACTER_KNOWLEDGE_H
#define QV_CHARACTER_KNOWLEDGE_H

// Whole run: the knowledge tab window, -1 while not created.
extern int knowledge_win;
// Fills the knowledge tab (knowledge_win) once it exists.
void fill_knowledge_window();

#endif

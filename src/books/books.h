// The book store and the book windows: books laid out into pages for the
// current screen size, kept in memory until the store is emptied, and the
// one-page and two-page windows that show them. A change of video mode
// destroys both windows and empties the store, so that books are laid out
// again for the new size. Main thread only.
#ifndef QV_BOOKS_BOOKS_H
#define QV_BOOKS_BOOKS_H

#include <cstdint>

// Whole run: ids of the one-page and the two-page book window, -1 until
// first created and again after a change of video mode.
extern int book_paper_win;
extern int book_two_page_win;

// Frees every stored book.
void free_books();

// Option: the size factor of book text.
extern float book_text_size;
// Set to 1 to have the next opened book drop the stored books and lay them
// out again.
extern int book_reload;

// Server messages of the books (payload with its real length).
void open_book(int id);
void handle_read_book(const uint8_t *payload, int length);
// Hides the windows showing the book and tells the server; 1 when found.
int close_book(int id);
void turn_book_pages(int id, int16_t first_page, int16_t second_page);
// A picture shown in its own window (name: terminated).
void show_image_window(const char *name);

// Start-up: the books.
void init_books();

#endif

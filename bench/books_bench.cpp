// Laying out a book of 32 KB of running text (paragraphs of words, read
// from a server's READ_BOOK message: parsed, wrapped, justified and put
// into pages) against a loop that only sums the glyph widths of the same
// text in the same font, the least any layout must do.
// "ratio" is our time / the reference's time, both in the thread's CPU
// time, so that other work on the machine does not count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_main.h"
#include "books/books.h"
#include "gui/themes.h"
#include "render/font.h"
#include "render/gl_init.h"

namespace
{

double now()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A font of mixed widths in the book font's slot, as the font files give.
void install_book_font()
{
	init_char_uv();
	if (!fonts[theme_book_font])
		fonts[theme_book_font] = static_cast<font_info *>(calloc(1, sizeof(font_info)));
	font_info *font = fonts[theme_book_font];
	for (size_t i = 0; i < sizeof(font->widths) / sizeof(font->widths[0]); i++)
		font->widths[i] = 7 + static_cast<int>(i % 7);
	font->scale = 1.0f;
	font->handle = 1;
}

std::string book_text()
{
	static const char *words[] = {"le", "vent", "soufflait", "sur", "les", "landes", "de", "Valdrune", "et",
				      "personne", "ne", "savait", "pourquoi"};
	std::string text;
	int w = 0;
	while (text.size() < 32 * 1024) {
		text += "<paragraphe>";
		for (int i = 0; i < 60; i++, w++)
			text += std::string(words[w % 13]) + (i == 59 ? "." : " ");
		text += "</paragraphe>";
	}
	return text;
}

std::vector<uint8_t> read_book_payload(const std::string &xml)
{
	std::vector<uint8_t> p = {1, 2, 1, 0, static_cast<uint8_t>(xml.size() & 0xff),
				  static_cast<uint8_t>(xml.size() >> 8)};
	p.insert(p.end(), xml.begin(), xml.end());
	return p;
}

void BM_LayOutABook(benchmark::State &state)
{
	window_width = 800;
	window_height = 600;
	install_book_font();
	const std::string body = book_text();
	const std::vector<uint8_t> payload = read_book_payload("<livre>" + body + "</livre>");
	double ours = 0, theirs = 0;
	int pages = 0;
	for (auto _ : state) {
		double start = now();
		handle_read_book(payload.data(), static_cast<int>(payload.size()));
		ours += now() - start;
		book *b = find_book(1);
		if (!b)
			state.SkipWithError("no book");
		else
			pages = b->page_count;
		free_books();

		start = now();
		set_font(theme_book_font);
		long sum = 0;
		for (unsigned char c : body)
			sum += get_char_width(c);
		set_font(0);
		benchmark::DoNotOptimize(sum);
		theirs += now() - start;
	}
	state.counters["ratio"] = ours / theirs;
	state.counters["pages"] = pages;
}
BENCHMARK(BM_LayOutABook)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QV_BENCHMARK_MAIN();

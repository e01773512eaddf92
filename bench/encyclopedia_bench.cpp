// The encyclopedia's two costs, each against a reference doing the least
// of the same work in the same run:
// - reading 2000 pages (ten categories of 200 pages, each page a title, a
//   few runs, links and a picture) against libxml2's plain parse of the
//   same files (xmlReadFile and xmlFreeDoc, nothing kept);
// - working out the searchable titles of 10 000 links (a tree of pages
//   under the index, each page's links leading one level down) against one
//   pass over the links that makes a search item of each (its title
//   lower-cased, as a search compares it).
// "ratio" is our time / the reference's time, both in the thread's CPU
// time, so that other work on the machine does not count.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "base/asc.h"
#include "bench_main.h"
#include "books/encyclopedia.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"

namespace
{

const int categories = 10;
const int pages_per_category = 200;
const int searched_links = 10000;

struct clock_type {
	using time_point = double;
	static double now()
	{
		timespec t;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
		return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
	}
};

double seconds_since(double start)
{
	return clock_type::now() - start;
}

std::string folder;

std::string category_path(int c)
{
	return "languages/fr/Encyclopedia/Cat" + std::to_string(c) + ".xml";
}

void write_text(const std::string &path, const std::string &text)
{
	FILE *f = fopen(path.c_str(), "wb");
	if (!f)
		exit(1);
	fwrite(text.data(), 1, text.size(), f);
	fclose(f);
}

void make_fixtures()
{
	if (!folder.empty())
		return;
	char pattern[] = "/tmp/encyclopedia_bench_XXXXXX";
	if (!mkdtemp(pattern))
		exit(1);
	folder = std::string(pattern) + "/";
	if (system(("mkdir -p " + folder + "languages/fr/Encyclopedia").c_str()) != 0)
		exit(1);
	set_datadir(folder.c_str());
	xml_register_qv_input_callbacks();
	safe_strncpy(lang, "fr", sizeof(lang));
	std::string index = "<?xml version=\"1.0\"?>\n<Index>";
	for (int c = 0; c < categories; c++) {
		index += "<Category>Cat" + std::to_string(c) + "</Category>";
		std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Encyclopedia>\n";
		for (int p = 0; p < pages_per_category; p++) {
			const std::string name = "page" + std::to_string(c * pages_per_category + p);
			text += "<Page name=\"" + name + "\"><Size>Big</Size><Color>maroon</Color><Text x=\"150\" y=\"10\">" +
				name + "</Text><nl/><nl/><Size>Small</Size><Color r=\"0\" g=\"0\" b=\"0\"/>"
				       "<Text>Une ligne de texte accentu\xc3\xa9" "e de la page.</Text><nl/>"
				       "<Text>Voir </Text><link ref=\"page" + std::to_string(p + 1) + "\" title=\"Suite\"/><nl/>"
				       "<simage name=\"textures/items1.dds\" isize=\"256\" tsize=\"32\" tid=\"3\" size=\"100\"/>"
				       "<nl/><Text>Fin.</Text></Page>\n";
		}
		write_text(folder + category_path(c), text + "</Encyclopedia>\n");
	}
	write_text(folder + "languages/fr/Encyclopedia/index.xml", index + "</Index>\n");
}

void BM_ReadPages(benchmark::State &state)
{
	make_fixtures();
	double ours = 0, theirs = 0;
	for (auto _ : state) {
		clock_type::time_point start = clock_type::now();
		load_encyclopedia_file("languages/fr/Encyclopedia/index.xml");
		ours += seconds_since(start);
		if (enc_last_page != categories * pages_per_category - 1)
			state.SkipWithError("pages missing");
		free_encyclopedia();

		start = clock_type::now();
		xmlDoc *doc = xmlReadFile("languages/fr/Encyclopedia/index.xml", nullptr, XML_PARSE_NONET);
		xmlFreeDoc(doc);
		for (int c = 0; c < categories; c++) {
			doc = xmlReadFile(category_path(c).c_str(), nullptr, XML_PARSE_NONET);
			benchmark::DoNotOptimize(doc);
			xmlFreeDoc(doc);
		}
		theirs += seconds_since(start);
	}
	state.counters["ratio"] = ours / theirs;
	state.counters["pages"] = categories * pages_per_category;
}
BENCHMARK(BM_ReadPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page table full, page 0 the index; the links to page t lie on page
// t / 10, so every page is a few steps from the index, and the titles
// repeat every 3000 links.
std::vector<enc_link> link_tree(int count)
{
	free_encyclopedia();
	for (int i = 0; i < ENC_MAX_PAGES; i++)
		enc_pages[i].name = i ? "Page" + std::to_string(i) : "index";
	enc_last_page = ENC_MAX_PAGES - 1;
	std::vector<enc_link> links;
	for (int i = 0; i < count; i++) {
		const int target = 1 + i % (ENC_MAX_PAGES - 1);
		links.push_back({"page" + std::to_string(target), "Titre " + std::to_string(i % 3000), target / 10});
	}
	return links;
}

void BM_SearchTitles(benchmark::State &state)
{
	const std::vector<enc_link> links = link_tree(searched_links);
	double ours = 0, theirs = 0;
	size_t found = 0;
	for (auto _ : state) {
		clock_type::time_point start = clock_type::now();
		std::vector<enc_search_item> items = build_search_items(links, -1, -1, 0);
		ours += seconds_since(start);
		found = items.size();

		start = clock_type::now();
		std::vector<enc_search_item> copied;
		copied.reserve(links.size());
		for (const enc_link &l : links) {
			std::string t = l.title;
			for (char &ch : t)
				ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
			copied.push_back({l.target, std::move(t), 0});
		}
		benchmark::DoNotOptimize(copied.data());
		theirs += seconds_since(start);
	}
	if (!found)
		state.SkipWithError("no titles");
	state.counters["ratio"] = ours / theirs;
	state.counters["titles"] = static_cast<double>(found);
	free_encyclopedia();
}
BENCHMARK(BM_SearchTitles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QV_BENCHMARK_MAIN();

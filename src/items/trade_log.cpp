/*
 * Records finished trades as text in the chat console, in a per-login file, or in both. The final
 * accept copies both offers into the shared logger, the trade's close marks that copy as pending,
 * and the next inventory or storage event writes it. The order matters: an abort, or an inventory
 * or storage event before the close, resets the state and nothing is written for that trade.
 */
#include "items/trade_log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/item_info.h"
#include "items/trade.h"
#include "platform/clock.h"

// Option.
int trade_log_mode = 0;

namespace
{

enum log_state { IDLE, ACCEPTED, CLOSED };

struct trade_side {
	std::vector<trade_item> items;
	std::string name;
};

// Whole run: the last snapshot and where the trade stands.
struct trade_logger {
	trade_side own, partner;
	bool have_snapshot = false;
	log_state state = IDLE;
} logger;

// Some items reach the client under uid 20 and image 47; their
// description is the one of image 2.
const int odd_uid = 20, odd_image = 47, odd_image_described = 2;

void append_item_line(std::string &out, const trade_item &t, const char *arrow)
{
	char line[96];
	safe_snprintf(line, sizeof(line), "   %s %d", arrow, t.quantity);
	out += line;
	if (item_info_num_matches(t.uid, t.image_id) == 1) {
		// The match above uses the item's real image; only the description is looked up under the
		// other one.
		int image = t.uid == odd_uid && t.image_id == odd_image ? odd_image_described : t.image_id;
		out += " ";
		out += get_item_description(t.uid, image);
	} else {
		// The uid is printed unsigned, so -1 shows as 65535.
		safe_snprintf(line, sizeof(line), " image_id=%d id=%u", t.image_id,
			      static_cast<unsigned>(static_cast<uint16_t>(t.uid)));
		out += line;
	}
	if (t.storage != 1)
		out += " (d\xe9p\xf4t)";
	out += "\n";
}

std::string entry_text(const char *time_text)
{
	std::string out = "Echange (" + logger.own.name + " <-" + "-> " + logger.partner.name + ") " + time_text + "\n";
	for (const trade_item &t : logger.own.items)
		if (t.quantity > 0)
			append_item_line(out, t, "-->");
	for (const trade_item &t : logger.partner.items)
		if (t.quantity > 0)
			append_item_line(out, t, "<--");
	return out;
}

void print_to_console(const std::string &entry)
{
	std::string line;
	// Dropping bytes below 32 removes the newlines, so the entry becomes one line. The cast keeps
	// accented letters, which are negative where char is signed.
	for (char c : entry)
		if (static_cast<unsigned char>(c) >= 32)
			line += c;
	append_chat_text_colored(10, 3, line.c_str(), static_cast<int>(line.size()));
}

void append_to_file(const std::string &entry)
{
	char name[160];
	trade_log_file_name(username_str, name, sizeof(name));
	FILE *f = open_file_config(name, "ab");
	// The result of fclose counts too, because buffered data may fail to reach the disk only then.
	bool written = f && fwrite(entry.data(), 1, entry.size(), f) == entry.size();
	if (f && fclose(f) != 0)
		written = false;
	if (written)
		return;
	std::string path = std::string(get_path_config()) + name;
	std::string shown = std::string(file_write_error_str) + " " + path;
	append_chat_text_colored(7, 3, shown.c_str(), static_cast<int>(shown.size()));
	LOG_ERROR("%s: %s \"%s\"\n", reg_error_str, file_write_error_str, path.c_str());
}

void write_trade_log()
{
	bool pending = logger.state == CLOSED;
	// Reset before any check, so a close gives at most one entry and a trade closed with logging
	// off is not written later.
	logger.state = IDLE;
	if (trade_log_mode <= 0 || trade_log_mode > 3 || !pending || !logger.have_snapshot)
		return;
	item_info_available();
	time_t now = qv_get_time();
	char stamp[64] = "";
	struct tm local;
	if (localtime_r(&now, &local))
		strftime(stamp, sizeof(stamp), "%Y-%m-%d %X", &local);
	std::string entry = entry_text(stamp);
	// Bit 1 is the console and bit 2 the file, so mode 3 does both.
	if (trade_log_mode & 1)
		print_to_console(entry);
	if (trade_log_mode & 2)
		append_to_file(entry);
}

} // namespace

void trade_log_file_name(const char *login, char *out, int size)
{
	char safe[64];
	safe_lower_file_name(login, safe, sizeof(safe));
	safe_snprintf(out, static_cast<size_t>(size), "trade_%s.log", safe);
}

void trade_log_accepted(const char *partner_name, const trade_item *own, const trade_item *partner, int count)
{
	if (count < 0)
		count = 0;
	// Copies, so later changes to the live lists do not reach the log; both arrays must hold count
	// items.
	logger.own.items.assign(own, own + count);
	logger.partner.items.assign(partner, partner + count);
	logger.own.name = username_str;
	logger.partner.name = partner_name ? partner_name : "";
	logger.have_snapshot = true;
	logger.state = ACCEPTED;
}

void trade_log_trade_closed()
{
	// A close without a preceding final accept leaves nothing to write.
	logger.state = logger.state == ACCEPTED ? CLOSED : IDLE;
}

void trade_log_abort()
{
	logger.state = IDLE;
}

void trade_log_on_inventory()
{
	write_trade_log();
}

void trade_log_on_storage()
{
	write_trade_log();
}

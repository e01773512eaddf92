#include "io/qvpathwrapper.h"

#include "base/asc.h"
#include "platform/user_dirs.h"

// First form: the base folder without creation or fallbacks.
const char *get_path_config_base()
{
	static char base[QV_MAX_PATH];
	if (base[0] == '\0') {
		char documents[QV_MAX_PATH];
		if (get_documents_folder(documents, sizeof(documents)) != 0)
			safe_strncpy(documents, ".", sizeof(documents));
		safe_snprintf(base, sizeof(base), "%s/Valdrune/", documents);
	}
	return base;
}

const char *get_path_config()
{
	return get_path_config_base();
}

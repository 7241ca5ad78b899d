// Saves the default table as records.gph in the current folder; exit code 0 when saved.
#include "records_file.h"

int main() { return records::RecordsFile().Save(records::FreshTable()) ? 0 : 1; }

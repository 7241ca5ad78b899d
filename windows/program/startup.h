// Start-up: the three windows in their order, the main one centred on the desktop.
#pragma once

#include <memory>
#include <string>

#include "records_table.h"

class TForm1;
class TAboutForm;
class TForm2;

struct GameWindows {
    GameWindows();
    ~GameWindows();

    // Every byte zero until the records window sets the defaults and loads the file.
    records::RecordsTable records{};
    std::unique_ptr<TForm1> form1;
    TAboutForm* about = nullptr;  // owned by form1
    TForm2* form2 = nullptr;      // owned by form1
};


// Creates Form1 (which starts the first game), AboutForm and Form2 (which loads
// records.gph), and shows the main window centred on the desktop; sets the application's
// icon once the board has first been painted.
// `recordsPath` is bytes; with `createFolder` its folder is made on the first save.
std::unique_ptr<GameWindows> StartUp(const std::string& recordsPath = "records.gph", bool createFolder = false);

// The files of the load and save dialogs: the folder they open in, the file their user named from
// what the dialog picked and what was typed into its path field, the folder typed there, and whether
// a save would replace a file.

#include "CorvoGUI/QtGUIComponents/Backends/SavesDialogFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests the four nSavesDialogFiles functions against a temporary home folder prepared in
// initTestCase. Data rows give paths relative to that home, or use <home> and <shown> placeholders
// that each test replaces.
class tst_SavesDialogFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startFolder_isTheDocumentsFolderWhereThereIsOne();
    void chosenFile_isTheFileTheUserNamed_data();
    void chosenFile_isTheFileTheUserNamed();
    void typedFolder_isAFolderTheUserTyped_data();
    void typedFolder_isAFolderTheUserTyped();
    void wouldReplace_onlyAFileThatIsThere_data();
    void wouldReplace_onlyAFileThatIsThere();

private:
    // Serves as HOME for the whole run and is deleted along with the test object.
    QTemporaryDir mHome;
};

void tst_SavesDialogFiles::initTestCase()
{
    QVERIFY(mHome.isValid());
    // With HOME pointing at the temporary folder, QDir::homePath and the documents lookup both
    // resolve inside it.
    qputenv("HOME", QFile::encodeName(mHome.path()));
    // The documents folder is found from the home folder alone.
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QDir(mHome.path()).mkpath("shown/inner"));
    // Set.cfg and the other .cfg-named entry are made as folders, so that names ending in .cfg can
    // still be directories.
    QVERIFY(QDir(mHome.path()).mkpath("shown/Set.cfg"));
    QVERIFY(QDir(mHome.path()).mkpath("shown/Mix 2024.03.cfg"));
    QFile existing(mHome.filePath("shown/Existing.cfg"));
    // Opening for writing creates Existing.cfg empty, and it is closed when existing goes out of
    // scope. It is the only regular file in shown.
    QVERIFY(existing.open(QIODevice::WriteOnly));
}

void tst_SavesDialogFiles::startFolder_isTheDocumentsFolderWhereThereIsOne()
{
    const QString documents = mHome.filePath("Documents");
    // With no Documents folder, the start folder falls back to home; once Documents exists, it is
    // used.
    QVERIFY(!QFile::exists(documents));
    QCOMPARE(nSavesDialogFiles::StartFolder(), QDir::homePath());
    QCOMPARE(QDir::homePath(), mHome.path());

    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(nSavesDialogFiles::StartFolder(), documents);
    // Documents is removed again, so no other test sees it.
    QVERIFY(QDir(documents).removeRecursively());
}

void tst_SavesDialogFiles::chosenFile_isTheFileTheUserNamed_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");
    // Relative to the home folder; empty for none.
    QTest::addColumn<QString>("chosen");

    // The folder shown is "shown" in the home folder; its path field holds that path until the user
    // types.
    const QString shown = "<shown>";
    // A whole path typed with nothing picked wins, even outside the folder shown.
    QTest::newRow("recall: a whole path typed, no row picked")
        << ""
        << "<home>/other/Typed.cfg" << false << "other/Typed.cfg";
    QTest::newRow("recall: a row picked (the field shows its path)")
        << "<home>/shown/Existing.cfg"
        << "<home>/shown/Existing.cfg" << false << "shown/Existing.cfg";
    // A typed path that differs from the picked row replaces the pick.
    QTest::newRow("recall: a row picked, then another path typed")
        << "<home>/shown/Existing.cfg"
        << "<home>/Typed.cfg" << false << "Typed.cfg";
    // The field still holding the folder shown means the user typed nothing, so the pick stands.
    QTest::newRow("recall: a row picked, the field left at the folder")
        << "<home>/shown/Existing.cfg" << shown << false << "shown/Existing.cfg";
    QTest::newRow("recall: nothing picked, the field left at the folder") << "" << shown << false << "";
    QTest::newRow("recall: nothing picked, nothing typed") << ""
                                                           << "" << false << "";
    // A typed folder names no file, so the result is empty.
    QTest::newRow("recall: another folder typed") << ""
                                                  << "<home>/shown/inner" << false << "";
    QTest::newRow("recall: a path ending in a separator") << ""
                                                          << "<home>/new/" << false << "";
    QTest::newRow("recall: a name typed, within the folder shown")
        << ""
        << "Typed.cfg" << false << "shown/Typed.cfg";
    // Spaces are trimmed and a relative path resolves from the folder shown: shown/../Typed.cfg
    // gives home/Typed.cfg.
    QTest::newRow("recall: a relative path and spaces around it")
        << ""
        << "  ../Typed.cfg " << false << "Typed.cfg";
    QTest::newRow("recall: a file URL pasted") << ""
                                               << "file://<home>/Typed.cfg" << false << "Typed.cfg";
    QTest::newRow("recall: a name without an extension stays as it is") << ""
                                                                        << "<home>/Typed" << false << "Typed";
    QTest::newRow("recall: a name with a dot in it stays as it is")
        << ""
        << "<home>/Show v1.2" << false << "Show v1.2";
    // Empty typed text leaves the picked path as the choice.
    QTest::newRow("recall: a platform dialog's file") << "<home>/Picked.cfg"
                                                      << "" << false << "Picked.cfg";
    // A save adds .cfg to a name that lacks it, while a recall keeps the name as typed.
    QTest::newRow("save: a name without an extension gets .cfg") << "<home>/Typed"
                                                                 << "<home>/Typed" << true << "Typed.cfg";
    // Only a name ending in .cfg is listed by the load dialog.
    QTest::newRow("save: a name with another extension gets .cfg")
        << ""
        << "<home>/Typed.txt" << true << "Typed.txt.cfg";
    QTest::newRow("save: a name with a dot in it gets .cfg") << ""
                                                             << "Show v1.2" << true << "shown/Show v1.2.cfg";
    // The .cfg check ignores case, so Loud.CFG gets no second extension.
    QTest::newRow("save: a name ending in .cfg in another case keeps it")
        << ""
        << "Loud.CFG" << true << "shown/Loud.CFG";
    QTest::newRow("save: a name ending in .cfg keeps it") << ""
                                                          << "Set 1.5.cfg" << true << "shown/Set 1.5.cfg";
    QTest::newRow("save: a name typed within the folder gets .cfg") << ""
                                                                    << "Mine" << true << "shown/Mine.cfg";
    QTest::newRow("save: a platform dialog's name without an extension") << "<home>/Picked"
                                                                         << "" << true << "Picked.cfg";
    // Even on save, a field left at the folder names no file.
    QTest::newRow("save: the field left at the folder") << "" << shown << true << "";
}

void tst_SavesDialogFiles::chosenFile_isTheFileTheUserNamed()
{
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(QString, chosen);
    const QString folder = mHome.filePath("shown");
    // The lambda takes its text by value, so the placeholders are replaced in a copy.
    const auto place = [&](QString text)
    { return text.replace("<shown>", folder).replace("<home>", mHome.path()); };
    // An empty chosen column expects ChosenFile to return a null QString.
    const QString expected = chosen.isEmpty() ? QString() : mHome.filePath(chosen);
    QCOMPARE(nSavesDialogFiles::ChosenFile(place(picked), place(typed), folder, save), expected);
}

void tst_SavesDialogFiles::typedFolder_isAFolderTheUserTyped_data()
{
    QTest::addColumn<QString>("typed");
    // Whether the user typed into the field (else it holds what the dialog put there).
    QTest::addColumn<bool>("edited");
    // Relative to the home folder; empty for none.
    QTest::addColumn<QString>("folder");
    // Whether the dialog saves (else it recalls).
    QTest::addColumn<bool>("save");

    QTest::newRow("another folder") << "<home>/shown/inner" << true << "shown/inner" << false;
    QTest::newRow("another folder, ending in a separator")
        << "<home>/shown/inner/" << true << "shown/inner" << false;
    QTest::newRow("a folder's name, within the folder shown") << "inner" << true << "shown/inner" << false;
    // The text trims to "..", which from shown is the home folder itself, written as ".".
    QTest::newRow("a relative path and spaces around it") << "  ../ " << true << "." << false;
    QTest::newRow("a file URL pasted") << "file://<home>/shown/inner" << true << "shown/inner" << false;
    // A folder row clicked puts its path into the field.
    QTest::newRow("another folder, put there by the dialog")
        << "<home>/shown/inner" << false << "shown/inner" << false;
    // An unedited field holding the folder shown gives no folder, since the dialog is already
    // there.
    QTest::newRow("the folder shown, as the field holds it until the user types")
        << "<shown>" << false << "" << false;
    // The same path typed by the user does count as a folder chosen.
    QTest::newRow("the folder shown, typed") << "<shown>" << true << "shown" << false;
    QTest::newRow("the folder shown, typed ending in a separator") << "<shown>/" << true << "shown" << false;
    QTest::newRow("the folder shown, typed as a dot") << "." << true << "shown" << false;
    QTest::newRow("nothing typed") << "" << true << "" << false;
    // Files, missing paths and empty text all give no folder.
    QTest::newRow("a file") << "<home>/shown/Existing.cfg" << true << "" << false;
    QTest::newRow("a missing file") << "<home>/shown/Missing.cfg" << true << "" << false;
    QTest::newRow("a missing folder") << "<home>/new/" << true << "" << false;
    // A save writes the name with .cfg added: where that is a folder, the name names it.
    QTest::newRow("save: a folder's name") << "inner" << true << "shown/inner" << true;
    // Saving "Set" would write Set.cfg, which is a folder here, so that folder is returned.
    QTest::newRow("save: a folder's name without .cfg") << "Set" << true << "shown/Set.cfg" << true;
    QTest::newRow("save: a folder's name with a dot in it, without .cfg")
        << "<home>/shown/Mix 2024.03" << true << "shown/Mix 2024.03.cfg" << true;
    // Existing.cfg is a file, so no folder results.
    QTest::newRow("save: a file's name without .cfg") << "Existing" << true << "" << true;
    QTest::newRow("save: a name ending in a separator") << "Set/" << true << "" << true;
    // A recall adds no .cfg, and no folder named Set exists, so nothing is returned.
    QTest::newRow("recall: a folder's name without .cfg") << "Set" << true << "" << false;
}

void tst_SavesDialogFiles::typedFolder_isAFolderTheUserTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, edited);
    QFETCH(QString, folder);
    QFETCH(bool, save);
    const QString shown = mHome.filePath("shown");
    typed.replace("<shown>", shown).replace("<home>", mHome.path());
    // cleanPath turns home/. into home for the relative-path row.
    const QString expected = folder.isEmpty() ? QString() : QDir::cleanPath(mHome.filePath(folder));
    QCOMPARE(nSavesDialogFiles::TypedFolder(typed, shown, edited, save), expected);
}

void tst_SavesDialogFiles::wouldReplace_onlyAFileThatIsThere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("replaces");

    QTest::newRow("a file that is there") << "shown/Existing.cfg" << true;
    QTest::newRow("a link to it") << "shown/Link.cfg" << true;
    QTest::newRow("a file that is not there") << "shown/Missing.cfg" << false;
    // Its target is written, and nothing is replaced.
    QTest::newRow("a link to nothing") << "shown/Dangling.cfg" << false;
    QTest::newRow("a folder") << "shown/inner" << false;
    QTest::newRow("no file") << "" << false;
}

void tst_SavesDialogFiles::wouldReplace_onlyAFileThatIsThere()
{
    QFETCH(QString, file);
    QFETCH(bool, replaces);
    // The link is made on the first row and then kept, so later rows find it and do not make it
    // again. Link.cfg points at Existing.cfg.
    QVERIFY(QFile::exists(mHome.filePath("shown/Link.cfg")) ||
            QFile::link(mHome.filePath("shown/Existing.cfg"), mHome.filePath("shown/Link.cfg")));
    // Dangling.cfg points at Gone.cfg, which is never created. The check uses isSymLink because
    // QFile::exists follows the link and reports false for it.
    QVERIFY(QFileInfo(mHome.filePath("shown/Dangling.cfg")).isSymLink() ||
            QFile::link(mHome.filePath("shown/Gone.cfg"), mHome.filePath("shown/Dangling.cfg")));
    // An empty row passes a null QString, which must give false.
    QCOMPARE(nSavesDialogFiles::WouldReplace(file.isEmpty() ? QString() : mHome.filePath(file)), replaces);
}

QTEST_GUILESS_MAIN(tst_SavesDialogFiles)
#include "tst_SavesDialogFiles.moc"

// What assistive technology learns of the windows through Qt's accessibility
// interfaces: the role, name and description of every control, found by
// walking each window's accessible tree as a screen reader does.

#include "program_fixture.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <memory>

using kelto::test::WindowNamed;

namespace {

using Role = QAccessible::Role;

// Calls visit for every interface below the window's, depth first, with the
// interface and its key: its object's name, or for a child without an object
// of its own (a page tab) the parent's key and its index, "TabSet/2".
void Walk(QAccessibleInterface *node, const QString &key,
          const std::function<void(QAccessibleInterface *, const QString &)> &visit)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child)
            continue;
        QString childKey = key + QLatin1Char('/') + QString::number(i);
        if (child->object() && child->object() != node->object() && !child->object()->objectName().isEmpty())
            childKey = child->object()->objectName();
        visit(child, childKey);
        Walk(child, childKey, visit);
    }
}

QHash<QString, QAccessibleInterface *> TreeOf(QWidget *window)
{
    QHash<QString, QAccessibleInterface *> tree;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    tree.insert(QString(), root);
    Walk(root, QString(), [&tree](QAccessibleInterface *node, const QString &key) {
        if (!tree.contains(key))
            tree.insert(key, node);
    });
    return tree;
}

// The roles of the controls a user works with: each must be named, and no
// two in one window alike.
bool IsControl(Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::PageTab:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program_ = std::make_unique<kelto::test::Program<>>();
        QVERIFY(program_->folder.isValid());
        // The splash as the program shows it: its picture is named as the
        // window comes up.
        kelto::window::Show(kelto::App_Form);
    }

    void cleanup() { program_.reset(); }

    void controls_data();
    void controls();
    void everyControlNamedApart_data();
    void everyControlNamedApart();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();
    void pressActions_data();
    void pressActions();
    void pageTabs();
    void errorBoxHasOneFocus();
    void blockedFormTellsSo_data();
    void blockedFormTellsSo();
    void editedThroughScreenReader();
    void noticeNamesFirstEmptyField();

private:
    std::unique_ptr<kelto::test::Program<>> program_;
};

void AccessibilityTest::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // empty: the window itself
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("focusable");

    const QString title = QStringLiteral("Kelto Application Generator");
    auto row = [](const char *window, const char *control, Role role, const QString &name,
                  const QString &description = QString(), bool focusable = false) {
        QTest::addRow("%s %s", window, *control ? control : "window")
            << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role) << name << description
            << focusable;
    };

    row("App_Form", "", QAccessible::Window, title);
    row("App_Form", "Image1", QAccessible::Graphic, "Splash picture",
        "KELTO Application Generator, click to begin. Return or Space begins as well.", true);

    // Tab goes through the fields alone: the form tells where the rest is.
    row("Main_Form", "", QAccessible::Window, title,
        "Alt+O opens the Options dialog. Ctrl+Q does what \"Close Mivrel\" does: it opens the Save dialog.");
    row("Main_Form", "Image1", QAccessible::Graphic, "", "Background picture: dark blue fading to purple");
    row("Main_Form", "Label1", QAccessible::StaticText, "Two Letter Abv: ");
    row("Main_Form", "Edit0", QAccessible::EditableText, "Two Letter Abv", "At most 2 characters, capital letters only.",
        true);
    row("Main_Form", "Label6", QAccessible::StaticText, "Handle: ");
    row("Main_Form", "Edit1", QAccessible::EditableText, "Handle", "", true);
    row("Main_Form", "Label2", QAccessible::StaticText, "Name: ");
    row("Main_Form", "Edit2", QAccessible::EditableText, "Name", "", true);
    row("Main_Form", "Label3", QAccessible::StaticText, "Address: ");
    row("Main_Form", "Edit3", QAccessible::EditableText, "Address", "", true);
    row("Main_Form", "Label4", QAccessible::StaticText, "City/State/Zip: ");
    row("Main_Form", "Edit4", QAccessible::EditableText, "City", "City.", true);
    row("Main_Form", "Edit5", QAccessible::EditableText, "State", "State. At most 2 characters, capital letters only.",
        true);
    row("Main_Form", "Edit6", QAccessible::EditableText, "Zip", "Zip. At most 5 characters.", true);
    row("Main_Form", "Label5", QAccessible::StaticText, "Phone  (Voice/Data): ");
    row("Main_Form", "Edit7", QAccessible::EditableText, "Voice Phone", "Voice Phone.", true);
    row("Main_Form", "Edit8", QAccessible::EditableText, "Data Phone", "Data Phone.", true);
    row("Main_Form", "Label9", QAccessible::StaticText, "I-Net Address: ");
    row("Main_Form", "Edit9", QAccessible::EditableText, "I-Net Address", "", true);
    row("Main_Form", "Label8", QAccessible::StaticText, "Why r u special: ");
    row("Main_Form", "Memo1", QAccessible::EditableText, "Why r u special", "", true);
    row("Main_Form", "Label7", QAccessible::StaticText, "<- please fill out all fields ->");
    row("Main_Form", "Button1", QAccessible::Button, "Options", "", true);
    row("Main_Form", "Cancle", QAccessible::StaticText, "Close Mivrel", "Opens the Save dialog. Shortcut: Ctrl+Q");

    row("Options_Form", "", QAccessible::Dialog, "Options");
    row("Options_Form", "ButtonPanel", QAccessible::Pane, "");
    // The pile of pages is no control of its own to a screen reader.
    row("Options_Form", "Notebook", QAccessible::Pane, "");
    // The check boxes under a heading stand in a panel that it names.
    row("Options_Form", "Label1Boxes", QAccessible::Pane, "Text Based");
    row("Options_Form", "Label2Boxes", QAccessible::Pane, "Graphic Based");
    row("Options_Form", "Label3Boxes", QAccessible::Pane, "Type");
    row("Options_Form", "Label4Boxes", QAccessible::Pane, "Source");
    row("Options_Form", "Label5Boxes", QAccessible::Pane, "Platform");
    row("Options_Form", "OKBtn", QAccessible::Button, "OK", "", true);
    row("Options_Form", "TabSet", QAccessible::PageTabList, "Art", "", true);
    const char *const tabs[] = {"Art", "Music", "Lit", "Coding", "Distro", "Request"};
    for (int i = 0; i < 6; ++i) {
        const QByteArray key = "TabSet/" + QByteArray::number(i);
        row("Options_Form", key.constData(), QAccessible::PageTab, tabs[i], "", true);
    }
    // Every label by its text, every check box by its caption, every edit
    // by the label beside it.
    auto label = [&row](const char *control, const char *text) {
        row("Options_Form", control, QAccessible::StaticText, QString::fromLatin1(text));
    };
    auto box = [&row](const char *control, const char *caption) {
        row("Options_Form", control, QAccessible::CheckBox, QString::fromLatin1(caption), "", true);
    };
    label("Label1", "Text Based");
    box("CheckBox1", "ASCII");
    box("CheckBox2", "ANSI");
    label("Label2", "Graphic Based");
    box("CheckBox3", "SVGA 256c");
    box("CheckBox4", "SVGA Direct/True Color");
    box("CheckBox5", "Animation");
    box("CheckBox6", "MIDI/CMF");
    box("CheckBox7", "MOD");
    box("CheckBox8", "WAV/VOC");
    box("CheckBox9", "Poetry");
    box("CheckBox10", "Short Story");
    label("Label3", "Type");
    box("CheckBox11", "Graphics");
    box("CheckBox19", "Games");
    box("CheckBox20", "Demos");
    label("Label4", "Source");
    box("CheckBox21", "Pascal");
    box("CheckBox22", "C/C++");
    label("Label5", "Platform");
    box("CheckBox23", "DOS");
    box("CheckBox24", "Win 3.1");
    box("CheckBox25", "Win 95/nt");
    label("Label6", "bbs name: ");
    label("Label7", "bbs number: ");
    label("Label8", "years op: ");
    label("Label9", "bbs theme: ");
    label("Label10", "sysop handle: ");
    label("Label11", "Enter info for requested pic...");
    row("Options_Form", "Edit6", QAccessible::EditableText, "bbs name", "", true);
    row("Options_Form", "Edit7", QAccessible::EditableText, "bbs number", "", true);
    row("Options_Form", "Edit8", QAccessible::EditableText, "bbs theme", "", true);
    row("Options_Form", "Edit9", QAccessible::EditableText, "years op", "", true);
    row("Options_Form", "Edit10", QAccessible::EditableText, "sysop handle", "", true);
    row("Options_Form", "Memo1", QAccessible::EditableText, "Enter info for requested pic", "", true);

    // The question is read once, from its label.
    row("Save_Form", "", QAccessible::Dialog, "Save Application");
    row("Save_Form", "Label1", QAccessible::StaticText, "???Save Current Application???");
    row("Save_Form", "BitBtn1", QAccessible::Button, "Save", "", true);
    row("Save_Form", "BitBtn2", QAccessible::Button, "Dont Save", "", true);
    row("Save_Form", "BitBtn3", QAccessible::Button, "Return to App", "", true);

    row("Info_Form", "", QAccessible::Dialog, "! Info !");
    row("Info_Form", "Label1", QAccessible::StaticText, "please fill out ALL fields");
    row("Info_Form", "Button1", QAccessible::Button, "OK", "", true);
}

// Each control is found in its window's accessible tree with its role, the
// name a screen reader speaks and its description.
void AccessibilityTest::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, focusable);

    const QHash<QString, QAccessibleInterface *> tree = TreeOf(WindowNamed(window));
    QAccessibleInterface *node = tree.value(control);
    QVERIFY2(node, qPrintable(control + " is not in the accessible tree of " + window));
    QCOMPARE(node->role(), Role(role));
    QCOMPARE(node->text(QAccessible::Name), name);
    QCOMPARE(node->text(QAccessible::Description), description);
    QCOMPARE(bool(node->state().focusable), focusable);
}

void AccessibilityTest::everyControlNamedApart_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"App_Form", "Main_Form", "Options_Form", "Save_Form", "Info_Form"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// No control of a window is left without a name (a picture: without a
// description), and no two controls of one window sound alike.
void AccessibilityTest::everyControlNamedApart()
{
    QFETCH(QString, window);
    QStringList names;
    Walk(QAccessible::queryAccessibleInterface(WindowNamed(window)), QString(),
         [&names](QAccessibleInterface *node, const QString &key) {
             if (!IsControl(node->role()))
                 return;
             const QString name = node->text(QAccessible::Name);
             const QString description = node->text(QAccessible::Description);
             if (node->role() == QAccessible::Graphic)
                 QVERIFY2(!description.isEmpty(), qPrintable(key + " has no description"));
             else
                 QVERIFY2(!name.isEmpty(), qPrintable(key + " has no name"));
             if (!name.isEmpty()) {
                 QVERIFY2(!names.contains(name), qPrintable(key + ": a second control named " + name));
                 names << name;
             }
         });
    QVERIFY(!names.isEmpty());
}

namespace {

// The names of the interfaces a relation of the kind ties the control to.
QStringList Related(QAccessibleInterface *node, QAccessible::Relation relation)
{
    QStringList names;
    for (const auto &[other, kind] : node->relations(relation)) {
        if (kind & relation)
            names << other->text(QAccessible::Name);
    }
    return names;
}

// The keys of the interfaces in the window's tree that say they have the focus.
QStringList Focused(QWidget *window)
{
    QStringList focused;
    Walk(QAccessible::queryAccessibleInterface(window), QString(),
         [&focused](QAccessibleInterface *node, const QString &key) {
             if (node->state().focused)
                 focused << key;
         });
    return focused;
}

} // namespace

void AccessibilityTest::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("fields"); // their accessible names
    auto row = [](const char *window, const char *label, const QStringList &fields) {
        QTest::addRow("%s %s", window, label) << QString::fromLatin1(window) << QString::fromLatin1(label) << fields;
    };
    row("Main_Form", "Label1", {"Two Letter Abv"});
    row("Main_Form", "Label6", {"Handle"});
    row("Main_Form", "Label2", {"Name"});
    row("Main_Form", "Label3", {"Address"});
    row("Main_Form", "Label4", {"City", "State", "Zip"});
    row("Main_Form", "Label5", {"Voice Phone", "Data Phone"});
    row("Main_Form", "Label9", {"I-Net Address"});
    row("Main_Form", "Label8", {"Why r u special"});
    row("Options_Form", "Label6", {"bbs name"});
    row("Options_Form", "Label7", {"bbs number"});
    row("Options_Form", "Label9", {"bbs theme"});
    row("Options_Form", "Label8", {"years op"});
    row("Options_Form", "Label10", {"sysop handle"});
    row("Options_Form", "Label11", {"Enter info for requested pic"});
}

// Each field says which label names it (LABELLED_BY), the label which
// fields it names (LABEL_FOR); the first field is the label's buddy.
void AccessibilityTest::labelsNameTheirFields()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QStringList, fields);
    const QHash<QString, QAccessibleInterface *> tree = TreeOf(WindowNamed(window));
    QAccessibleInterface *labelNode = tree.value(label);
    QVERIFY(labelNode);
    const QString labelText = labelNode->text(QAccessible::Name);
    QCOMPARE(Related(labelNode, QAccessible::Labelled), fields);
    for (const QString &field : fields) {
        QAccessibleInterface *fieldNode = nullptr;
        for (QAccessibleInterface *node : tree) {
            if (node->role() == QAccessible::EditableText && node->text(QAccessible::Name) == field)
                fieldNode = node;
        }
        QVERIFY2(fieldNode, qPrintable(field));
        QVERIFY2(Related(fieldNode, QAccessible::Label).contains(labelText), qPrintable(field));
    }
    auto *labelWidget = qobject_cast<QLabel *>(labelNode->object());
    QVERIFY(labelWidget && labelWidget->buddy());
    QCOMPARE(QAccessible::queryAccessibleInterface(labelWidget->buddy())->text(QAccessible::Name), fields.front());
}

void AccessibilityTest::pressActions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Close Mivrel") << "Main_Form" << "Cancle" << "Ctrl+Q" << "Save_Form";
    QTest::newRow("splash picture") << "App_Form" << "Image1" << "" << "Main_Form";
    QTest::newRow("Options") << "Main_Form" << "Button1" << "Alt+O" << "Options_Form";
}

// A screen reader presses "Close Mivrel", the splash picture and "Options"
// as it presses a button, and that does what a click does; "Close Mivrel"
// still takes no keyboard focus.
void AccessibilityTest::pressActions()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, opens);
    QWidget *owner = WindowNamed(window);
    kelto::window::Show(owner);
    QAccessibleInterface *node = TreeOf(owner).value(control);
    QVERIFY(node);
    QAccessibleActionInterface *actions = node->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             key.isEmpty() ? QStringList() : QStringList{key});
    if (control == QLatin1String("Cancle")) {
        QVERIFY(!node->state().focusable);
        QCOMPARE(static_cast<QWidget *>(node->object())->focusPolicy(), Qt::NoFocus);
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(WindowNamed(opens)->isVisible());
    if (window == QLatin1String("App_Form"))
        QVERIFY(!owner->isVisible());
}

// The page tabs: the current one is selected, the others not; one object
// of the dialog has the focus at a time: OK when the dialog opens, the
// current tab once Tab has reached the strip.
void AccessibilityTest::pageTabs()
{
    kelto::window::Show(kelto::Main_Form);
    kelto::OptionsRequested();
    QVERIFY(kelto::test::BecomesActive(kelto::Options_Form));
    auto selected = [] {
        QStringList tabs;
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(kelto::Options_Form->TabSet);
        for (int i = 0; i < strip->childCount(); ++i) {
            if (!strip->child(i) || !strip->child(i)->state().selectable)
                return QStringList{QStringLiteral("tab %1 is not selectable").arg(i)};
            if (strip->child(i)->state().selected)
                tabs << strip->child(i)->text(QAccessible::Name);
        }
        return tabs;
    };
    QCOMPARE(selected(), QStringList{"Art"});
    QCOMPARE(Focused(kelto::Options_Form), QStringList{"OKBtn"});

    kelto::test::Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), kelto::Options_Form->TabSet);
    QCOMPARE(Focused(kelto::Options_Form), QStringList{"TabSet/0"});
    kelto::test::Key(Qt::Key_Right);
    QCOMPARE(selected(), QStringList{"Music"});
    QCOMPARE(Focused(kelto::Options_Form), QStringList{"TabSet/1"});

    // A screen reader's press on a tab turns to its page.
    QAccessibleInterface *request = QAccessible::queryAccessibleInterface(kelto::Options_Form->TabSet)->child(5);
    request->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(kelto::Options_Form->Notebook->currentIndex(), 5);
    QCOMPARE(selected(), QStringList{"Request"});
}

// A message box such as the error report: its OK button has the focus, and
// nothing else of the box says it has (Qt's row of buttons did).
void AccessibilityTest::errorBoxHasOneFocus()
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelto Application Generator"),
                    QStringLiteral("Cannot create file."), QMessageBox::Ok);
    box.show();
    QVERIFY(kelto::test::BecomesActive(&box));
    QStringList focused;
    Walk(QAccessible::queryAccessibleInterface(&box), QString(), [&focused](QAccessibleInterface *node, const QString &) {
        if (node->state().focused)
            focused << QString::number(node->role()) + u' ' + node->text(QAccessible::Name);
    });
    QCOMPARE(focused, QStringList{QString::number(QAccessible::Button) + QStringLiteral(" OK")});
}

void AccessibilityTest::blockedFormTellsSo_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Options") << "Options_Form";
    QTest::newRow("Save") << "Save_Form";
}

// While a dialog is up the form's controls say that they are not enabled,
// cannot take the keyboard and cannot be edited; afterwards they say they
// can again.
void AccessibilityTest::blockedFormTellsSo()
{
    QFETCH(QString, dialog);
    kelto::window::Show(kelto::Main_Form);
    QVERIFY(kelto::test::BecomesActive(kelto::Main_Form));
    QAccessibleInterface *handle = QAccessible::queryAccessibleInterface(kelto::Main_Form->Edit1);
    QVERIFY(!handle->state().disabled);
    QVERIFY(handle->state().focusable);
    QVERIFY(handle->state().editable);

    if (dialog == QLatin1String("Options_Form"))
        kelto::OptionsRequested();
    else
        kelto::CloseRequested();
    QVERIFY(kelto::test::BecomesActive(WindowNamed(dialog)));
    int controls = 0;
    Walk(QAccessible::queryAccessibleInterface(kelto::Main_Form), QString(),
         [&controls](QAccessibleInterface *node, const QString &key) {
             if (!node->object())
                 return;
             ++controls;
             QVERIFY2(node->state().disabled, qPrintable(key + " says it is enabled"));
             QVERIFY2(!node->state().focusable, qPrintable(key + " says it can take the keyboard"));
             QVERIFY2(!node->state().editable, qPrintable(key + " says it can be edited"));
         });
    QVERIFY(controls >= 23);
    // Nor does it take an edit from assistive technology.
    handle->editableTextInterface()->insertText(0, QStringLiteral("x"));
    QCOMPARE(kelto::Main_Form->Edit1->text(), QString());

    if (dialog == QLatin1String("Options_Form"))
        kelto::test::Click(kelto::Options_Form->OKBtn);
    else
        kelto::test::Click(kelto::Save_Form->BitBtn3);
    QTRY_VERIFY(!WindowNamed(dialog)->isVisible());
    QVERIFY(!handle->state().disabled);
    QVERIFY(handle->state().focusable);
    QVERIFY(handle->state().editable);
    QVERIFY(!QAccessible::queryAccessibleInterface(kelto::Main_Form->Button1)->state().disabled);
}

// What a screen reader (or a dictation tool) writes into a field through its
// accessible text goes in as typed text does: marked "?" where the file's
// set has no such character, within the field's limits and in capitals
// where the field has only capitals.
void AccessibilityTest::editedThroughScreenReader()
{
    kelto::window::Show(kelto::Main_Form);
    QVERIFY(kelto::test::BecomesActive(kelto::Main_Form));
    auto edit = [](QWidget *field) {
        return QAccessible::queryAccessibleInterface(field)->editableTextInterface();
    };
    edit(kelto::Main_Form->Edit1)->insertText(0, QStringLiteral("\u0141\u00f3d\u017a"));
    QCOMPARE(kelto::Main_Form->Edit1->text(), QStringLiteral("?\u00f3d?"));
    QCOMPARE(QByteArray::fromStdString(program_->application.Sheet(2).Value.str()), QByteArray("?\xf3" "d?"));
    edit(kelto::Main_Form->Edit1)->replaceText(1, 3, QStringLiteral("Owl"));
    QCOMPARE(kelto::Main_Form->Edit1->text(), QStringLiteral("?Owl?"));
    edit(kelto::Main_Form->Edit1)->deleteText(0, 1);
    QCOMPARE(kelto::Main_Form->Edit1->text(), QStringLiteral("Owl?"));
    edit(kelto::Main_Form->Edit0)->insertText(0, QStringLiteral("abc"));
    QCOMPARE(kelto::Main_Form->Edit0->text(), QStringLiteral("AB"));
    edit(kelto::Main_Form->Memo1)->insertText(0, QStringLiteral("a\x01\u4e2d\nb"));
    QCOMPARE(kelto::Main_Form->Memo1->toPlainText(), QStringLiteral("a ?\nb"));
    QCOMPARE(QByteArray::fromStdString(program_->application.Sheet(10).Value.str()), QByteArray("a ?\r\nb\r\n"));
    edit(kelto::Main_Form->Memo1)->deleteText(0, 4);
    QCOMPARE(kelto::Main_Form->Memo1->toPlainText(), QStringLiteral("b"));
}

// The notice shows its text alone; a screen reader hears, once, the text
// and which field, in tab order, is the first left empty.
void AccessibilityTest::noticeNamesFirstEmptyField()
{
    kelto::window::Show(kelto::Main_Form);
    for (int entry = 1; entry <= 9; ++entry) {
        if (entry != 2)
            program_->application.SetApplicantField(entry, "a");
    }
    QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(kelto::Info_Form);
    // Read once: from the label, the notice telling nothing of its own.
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(kelto::Info_Form->Label1);
    kelto::CloseRequested();
    kelto::Save_Form->BitBtn1->click();
    QVERIFY(kelto::Info_Form->isVisible());
    QCOMPARE(kelto::Info_Form->Label1->text(), QStringLiteral("please fill out ALL fields"));
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("please fill out ALL fields. Empty: Handle."));
    QCOMPARE(notice->text(QAccessible::Description), QString());

    // The Internet address (entry 11) stands above the memo (entry 10).
    kelto::Info_Form->Button1->click();
    program_->application.SetApplicantField(2, "Night Owl");
    kelto::CloseRequested();
    kelto::Save_Form->BitBtn1->click();
    QVERIFY(kelto::Info_Form->isVisible());
    QCOMPARE(said->text(QAccessible::Name),
             QStringLiteral("please fill out ALL fields. Empty: I-Net Address."));

    kelto::Info_Form->Button1->click();
    program_->application.SetApplicantField(11, "me@example.org");
    kelto::CloseRequested();
    kelto::Save_Form->BitBtn1->click();
    QVERIFY(kelto::Info_Form->isVisible());
    QCOMPARE(said->text(QAccessible::Name),
             QStringLiteral("please fill out ALL fields. Empty: Why r u special."));
}

KELTO_WINDOW_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

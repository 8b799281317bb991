// What assistive technology learns of the windows through Qt's accessibility
// interfaces: the role, name and description of every control, found by
// walking each window's accessible tree as a screen reader does.

#include "program_fixture.h"
#include "window_test.h"

#include <QAccessible>
#include <QHash>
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
    }

    void cleanup() { program_.reset(); }

    void controls_data();
    void controls();
    void everyControlNamedApart_data();
    void everyControlNamedApart();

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

    row("Main_Form", "", QAccessible::Window, title);
    row("Main_Form", "Image1", QAccessible::Graphic, "", "Background picture: dark blue fading to purple");
    row("Main_Form", "Label1", QAccessible::StaticText, "Two Letter Abv: ");
    row("Main_Form", "Edit0", QAccessible::EditableText, "Two Letter Abv", "", true);
    row("Main_Form", "Label6", QAccessible::StaticText, "Handle: ");
    row("Main_Form", "Edit1", QAccessible::EditableText, "Handle", "", true);
    row("Main_Form", "Label2", QAccessible::StaticText, "Name: ");
    row("Main_Form", "Edit2", QAccessible::EditableText, "Name", "", true);
    row("Main_Form", "Label3", QAccessible::StaticText, "Address: ");
    row("Main_Form", "Edit3", QAccessible::EditableText, "Address", "", true);
    row("Main_Form", "Label4", QAccessible::StaticText, "City/State/Zip: ");
    row("Main_Form", "Edit4", QAccessible::EditableText, "City", "", true);
    row("Main_Form", "Edit5", QAccessible::EditableText, "State", "", true);
    row("Main_Form", "Edit6", QAccessible::EditableText, "Zip", "", true);
    row("Main_Form", "Label5", QAccessible::StaticText, "Phone  (Voice/Data): ");
    row("Main_Form", "Edit7", QAccessible::EditableText, "Voice Phone", "", true);
    row("Main_Form", "Edit8", QAccessible::EditableText, "Data Phone", "", true);
    row("Main_Form", "Label9", QAccessible::StaticText, "I-Net Address: ");
    row("Main_Form", "Edit9", QAccessible::EditableText, "I-Net Address", "", true);
    row("Main_Form", "Label8", QAccessible::StaticText, "Why r u special: ");
    row("Main_Form", "Memo1", QAccessible::EditableText, "Why r u special", "", true);
    row("Main_Form", "Label7", QAccessible::StaticText, "<- please fill out all fields ->");
    row("Main_Form", "Button1", QAccessible::Button, "Options", "", true);
    row("Main_Form", "Cancle", QAccessible::StaticText, "Close Mivrel", "Opens the Save dialog. Shortcut: Ctrl+Q");

    row("Options_Form", "", QAccessible::Dialog, "Options");
    row("Options_Form", "ButtonPanel", QAccessible::Pane, "");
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

    row("Save_Form", "", QAccessible::Dialog, "Save Application", "???Save Current Application???");
    row("Save_Form", "Label1", QAccessible::StaticText, "???Save Current Application???");
    row("Save_Form", "BitBtn1", QAccessible::Button, "Save", "", true);
    row("Save_Form", "BitBtn2", QAccessible::Button, "Dont Save", "", true);
    row("Save_Form", "BitBtn3", QAccessible::Button, "Return to App", "", true);

    row("Info_Form", "", QAccessible::Dialog, "! Info !", "please fill out ALL fields");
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

KELTO_WINDOW_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

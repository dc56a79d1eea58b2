/*
 * Flattens a widget tree into a map from text keys to texts and compares a dialog's map with its
 * form's. One TextCollector fills the map for the top widget, its named descendants and its named
 * actions, and gives each object a presence key besides its text keys. The comparison walks the
 * sorted union of the form's keys and the dialog's keys for the same objects; the presence keys
 * let it tell a lost widget from an emptied text. The assertion and the table check are built on
 * the list it returns.
 */
#include "FormTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>

namespace {

// Qt's own parts of composite widgets (a spin box's line edit, a scroll
// area's viewport) show values, not texts of the form.
bool isToolkitPart(const QObject* object)
{
    // An object without a name could not be matched between dialog and form, so it is left out as
    // well.
    return object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_"));
}

// Writes into the caller's map, which must outlive it. widget() and action() set m_object before
// the first add(), which builds its keys from it; of two objects with one name, the later
// overwrites the texts they have in common.
class TextCollector {
public:
    explicit TextCollector(TextMap& texts) : m_texts(texts) {}

    void widget(const QWidget& w, const QString& object)
    {
        // The object's presence, so that a widget the dialog lost shows.
        m_texts.insert(object, QString::fromLatin1(w.metaObject()->className()));
        m_object = object;
        if (object == QLatin1String(".") || qobject_cast<const QDockWidget*>(&w))
            add("windowTitle", w.windowTitle());
        add("toolTip", w.toolTip());
        add("statusTip", w.statusTip());
        add("whatsThis", w.whatsThis());
        // The casts are tested one by one, not as alternatives, because a widget can match
        // several: a QSpinBox gives its specialValueText as a QAbstractSpinBox and its prefix and
        // suffix as itself.
        if (const auto* label = qobject_cast<const QLabel*>(&w))
            add("text", label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
            add("text", button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(&w))
            add("title", group->title());
        if (const auto* menu = qobject_cast<const QMenu*>(&w))
            add("title", menu->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
            add("text", edit->text());
            add("placeholderText", edit->placeholderText());
        }
        if (const auto* edit = qobject_cast<const QTextEdit*>(&w))
            add("text", edit->toPlainText());
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&w))
            add("text", edit->toPlainText());
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&w))
            add("specialValueText", spin->specialValueText());
        if (const auto* spin = qobject_cast<const QSpinBox*>(&w)) {
            add("prefix", spin->prefix());
            add("suffix", spin->suffix());
        }
        if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(&w)) {
            add("prefix", spin->prefix());
            add("suffix", spin->suffix());
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(&w))
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral("item%1").arg(i), combo->itemText(i));
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w))
            for (int i = 0; i < tabs->count(); ++i)
                add(QStringLiteral("tab%1").arg(i), tabs->tabText(i));
        if (const auto* box = qobject_cast<const QToolBox*>(&w))
            for (int i = 0; i < box->count(); ++i)
                add(QStringLiteral("item%1").arg(i), box->itemText(i));
        if (const auto* list = qobject_cast<const QListWidget*>(&w))
            for (int i = 0; i < list->count(); ++i)
                add(QStringLiteral("item%1").arg(i), list->item(i)->text());
        if (const auto* tree = qobject_cast<const QTreeWidget*>(&w))
            treeTexts(*tree);
        if (const auto* table = qobject_cast<const QTableWidget*>(&w))
            tableTexts(*table);
    }

    void action(const QAction& a)
    {
        m_texts.insert(a.objectName(), QStringLiteral("QAction"));
        m_object = a.objectName();
        add("text", a.text());
        // QAction falls back on its text when no tool tip is set, so a changed text can be
        // reported under both keys.
        add("toolTip", a.toolTip());
        add("statusTip", a.statusTip());
    }

private:
    void add(const QString& what, const QString& text)
    {
        // Only texts that show: an empty one and a missing one are the same.
        if (text.isEmpty())
            return;
        // The dialog's own texts are ".<text>", its widgets' "<object>.<text>".
        const QString object = m_object == QLatin1String(".") ? QString() : m_object;
        m_texts.insert(object + QLatin1Char('.') + what, text);
    }
    void add(const char* what, const QString& text) { add(QLatin1String(what), text); }

    // Rows are keyed by position: item1.0 is the first column of the second top-level row. Child
    // rows are not read.
    void treeTexts(const QTreeWidget& tree)
    {
        if (const QTreeWidgetItem* header = tree.headerItem())
            for (int c = 0; c < header->columnCount(); ++c)
                add(QStringLiteral("header%1").arg(c), header->text(c));
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree.topLevelItem(i);
            for (int c = 0; c < row->columnCount(); ++c)
                add(QStringLiteral("item%1.%2").arg(i).arg(c), row->text(c));
        }
    }

    // A header item is null until one is set, and such a section gets no key. Cell contents are
    // not read.
    void tableTexts(const QTableWidget& table)
    {
        for (int c = 0; c < table.columnCount(); ++c)
            if (const QTableWidgetItem* item = table.horizontalHeaderItem(c))
                add(QStringLiteral("header%1").arg(c), item->text());
        for (int r = 0; r < table.rowCount(); ++r)
            if (const QTableWidgetItem* item = table.verticalHeaderItem(r))
                add(QStringLiteral("row%1").arg(r), item->text());
    }

    TextMap& m_texts;
    QString m_object;
};

// "choice.item0" gives "choice" and "tree.item0.1" gives "tree", as the cut is at the first dot. A
// key that starts with a dot would give an empty name, so it maps to ".", the dialog's presence
// key.
QString objectOf(const QString& key)
{
    if (key.startsWith(QLatin1Char('.')))
        return QStringLiteral(".");
    return key.section(QLatin1Char('.'), 0, 0);
}

bool isPresenceKey(const QString& key)
{
    return key == QLatin1String(".") || !key.contains(QLatin1Char('.'));
}

// A message handler is a plain function without state of its own, so the handler that gets the
// other messages is kept here.
QtMessageHandler g_outerHandler = nullptr;

void dropConnectionWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "qt.core.qobject.connect") == 0)
        return;
    if (g_outerHandler)
        g_outerHandler(type, context, message);
}

} // namespace

FormTextsQuietConnections::FormTextsQuietConnections() : m_previous(qInstallMessageHandler(dropConnectionWarnings))
{
    g_outerHandler = m_previous;
}

FormTextsQuietConnections::~FormTextsQuietConnections()
{
    qInstallMessageHandler(m_previous);
}

TextMap visibleTexts(const QWidget& top)
{
    TextMap texts;
    TextCollector collect(texts);
    // The fixed name "." makes the keys independent of the top widget's object name, which may
    // differ between the dialog and the bare form.
    collect.widget(top, QStringLiteral("."));
    for (const QWidget* child : top.findChildren<QWidget*>()) {
        if (!isToolkitPart(child))
            collect.widget(*child, child->objectName());
    }
    for (const QAction* action : top.findChildren<QAction*>()) {
        if (!isToolkitPart(action))
            collect.action(*action);
    }
    return texts;
}

QStringList textsDifferingFromForm(const QWidget& dialog, const TextMap& formTexts, const QStringList& computed)
{
    const TextMap shown = visibleTexts(dialog);
    // A bare object name matches its presence key too, so a widget declared computed as a whole
    // may even be absent.
    const auto isComputed = [&computed](const QString& key) {
        return computed.contains(key) || computed.contains(objectOf(key));
    };
    QSet<QString> keys;
    for (auto it = formTexts.cbegin(); it != formTexts.cend(); ++it)
        keys.insert(it.key());
    // The dialog's texts of the form's widgets: a text the form leaves empty
    // but the class sets counts as well.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (formTexts.contains(objectOf(it.key())))
            keys.insert(it.key());
    QStringList sorted(keys.cbegin(), keys.cend());
    sorted.sort();

    QStringList differences;
    for (const QString& key : std::as_const(sorted)) {
        if (isComputed(key))
            continue;
        // Only presence counts here, not the class name stored as the value: under "." a
        // ProbeDialog stands against a plain QDialog.
        if (isPresenceKey(key)) {
            if (!shown.contains(key))
                differences << QStringLiteral("%1: the form's %2 is missing").arg(key, formTexts.value(key));
            continue;
        }
        // A lost widget is reported once, by its presence key; without this, each of its texts
        // would add another line.
        if (!shown.contains(objectOf(key)))
            continue;
        // A missing key gives an empty string here, which fits add() leaving empty texts out.
        const QString mine = shown.value(key);
        const QString form = formTexts.value(key);
        // The three strings go into one arg() call, so a "%1" inside a shown text is not replaced
        // in turn.
        if (mine != form)
            differences << QStringLiteral("%1: \"%2\", the form says \"%3\"").arg(key, mine, form);
    }
    return differences;
}

::testing::AssertionResult textsAreTheForms(const QWidget& dialog, const TextMap& formTexts,
                                            const QStringList& computed)
{
    const QStringList differences = textsDifferingFromForm(dialog, formTexts, computed);
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dialog.objectName().toStdString() << " differs from its form:\n  "
                                         << differences.join(QStringLiteral("\n  ")).toStdString();
}

void expectFormTexts(std::initializer_list<FormTextsRow> rows)
{
    for (const FormTextsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's maker must return a dialog, as the result is dereferenced at once. It is
        // destroyed before the next row's is made, and EXPECT_TRUE lets the remaining rows run
        // after a failure.
        const std::unique_ptr<QWidget> dialog = row.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, row.form(), row.computed));
    }
}

#pragma once
// The text labels of editor windows and custom control panels.
//
// KXEParameterText draws its own text, optionally rotated, over a filled or a
// transparent background with an optional outline; unfilled, it is shaped to
// its glyphs so that only the text covers what lies below. Linked to another
// component editor, a click on it asks the host to open that editor.
//
// KXEVariableText is a parameter text whose text comes from the host: the
// display text of its parameter's value, as the parameter's formatter writes
// it (valueString entry 2, descriptor entry 6). A text the user typed in the
// property dialog (useText) stays and the feeds leave it alone.
//
// Neither is a bound range control: they ask the host their own edit-mode
// and editor-kind questions. GUI thread only.

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "AssignQuestionHost.h"
#include "LinkMarker.h"
#include "WinTypes.h"

class QBitmap;
class QPainter;
class QRegion;

class KXEParameterText : public QLabel, public AssignQuestionHost {
    Q_OBJECT
    Q_INTERFACES(AssignQuestionHost)
    // Declared again so that a form's text goes through this class's setText.
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool drawSelectFrame READ drawSelectFrame WRITE setDrawSelectFrame DESIGNABLE false)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QStringList IDList READ idList WRITE setIdList DESIGNABLE false)
    Q_PROPERTY(bool useText READ useText WRITE setUseText DESIGNABLE false)
    Q_PROPERTY(int textDegree READ textDegree WRITE setTextDegree DESIGNABLE false)
    Q_PROPERTY(bool linkComponentEditor READ linkComponentEditor WRITE setLinkComponentEditor)
    Q_PROPERTY(bool showLinkMarker READ showLinkMarker WRITE setShowLinkMarker)
    Q_PROPERTY(QString linkComponentID READ linkComponentID WRITE setLinkComponentID)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(bool drawLine READ drawLine WRITE setDrawLine)
    Q_PROPERTY(int lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(LineType lineType READ lineType WRITE setLineType)
    Q_DISABLE_COPY(KXEParameterText)

public:
    // The outline is drawn with the pen style one above the value.
    enum LineType { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
    Q_ENUM(LineType)

    explicit KXEParameterText(QWidget* parent = nullptr, const char* name = nullptr);
    KXEParameterText(const QString& text, QWidget* parent, const char* name = nullptr);
    // The link mark is the parent's child: it goes with the label.
    ~KXEParameterText() override;

    [[nodiscard]] bool drawSelectFrame() const { return m_drawSelectFrame; }
    [[nodiscard]] const QString& namedAddress() const { return m_namedAddress; }
    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QStringList& idList() const { return m_idList; }
    [[nodiscard]] virtual bool useText() const { return m_useText; }
    [[nodiscard]] int textDegree() const { return m_textDegree; }
    [[nodiscard]] bool linkComponentEditor() const { return m_linkComponentEditor; }
    [[nodiscard]] bool showLinkMarker() const { return m_showLinkMarker; }
    [[nodiscard]] const QString& linkComponentID() const { return m_linkComponentID; }
    [[nodiscard]] bool fillBackground() const { return m_fillBackground; }
    [[nodiscard]] const QColor& fillColor() const { return m_fillColor; }
    [[nodiscard]] bool drawLine() const { return m_drawLine; }
    [[nodiscard]] int lineWidth() const { return m_lineWidth; }
    [[nodiscard]] const QColor& lineColor() const { return m_lineColor; }
    [[nodiscard]] LineType lineType() const { return m_lineType; }
    // Null while the label is no link.
    [[nodiscard]] KXELinkMarker* linkMarker() const { return m_linkMarker; }

    // The host's editor kind; 0, with a logged failure, when nobody answers.
    int getEditorType();
    [[nodiscard]] bool isNormalComponentEditor() { return getEditorType() == 0; }

    // A component dialog's question goes on to the host; a text is offered
    // no parameters and holds no parameter identities.
    void answerCptList(int type, QStringList& list) override { emit getCptList(type, list); }
    void answerParameterList(const QString&, QStringList&) override {}
    void answerID(const QString&, QString&) override {}

public slots:
    virtual void setDrawSelectFrame(const bool draw);
    virtual void setPropertyStatus(bool open);
    virtual void openProperty();
    virtual void setIdList(const QStringList& list);
    virtual void setUseText(const bool use);
    // Reduced into -179..180 degrees.
    virtual void setTextDegree(int degree);
    virtual void setLinkComponentEditor(bool on);
    virtual void setDrawLine(bool draw);
    virtual void setLineColor(const QColor& colour);
    virtual void setLineType(LineType type);
    virtual void setShowLinkMarker(bool show);
    virtual void setFillBackground(bool fill);
    virtual void setFillColor(const QColor& colour);
    // Whether w is a parameter text of any kind; nothing for a null result.
    virtual void widgetCategory(const QWidget* w, int type, bool* result);
    virtual void setLinkComponentID(const QString& id);
    void setNamedAddress(const QString& address);
    // Each line stripped of the white space around it.
    virtual void setText(const QString& text);
    virtual void setLineWidth(int width);
    // Asks the host to open the linked component editor, outside edit mode.
    void emitLinkCompEditor();
    void destroyedLinkMarker();
    // Keeps the mark above its siblings.
    void linkMarkerUnder();

signals:
    void prepareProperty();
    void propertiesChanged(QStringList names);
    void isEditMode(bool& editMode);
    void getEditorType(int& type);
    void grid(QPoint& point);
    void resizeEnd(QRect oldRect, QRect newRect);
    void getCptList(int type, QStringList& list);
    void openLinkEditor(QString componentId, QString form);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    virtual void updateMask();
    // QWidget::setMask is not virtual: every shape of the label goes
    // through these.
    virtual void setShape(const QRegion& region);
    void setShape(const QBitmap& bitmap);

    // False when no host answers.
    bool askEditMode();
    // The label's text as the feeding subclasses set it, without the user's
    // mark.
    void showText(const QString& text);

private:
    void init();
    void placeLinkMarker();
    // Draws outline, text and, in edit mode, the selection frame with the
    // given pens' colours; shared by painting and the mask.
    void drawContents(QPainter* p, const QColor& text, const QColor& line, const QColor& frame);

    bool m_drawSelectFrame = false;
    QString m_namedAddress;
    QStringList m_idList;
    bool m_useText = true;
    int m_textDegree = 0;
    bool m_linkComponentEditor = false;
    QPointer<KXELinkMarker> m_linkMarker;
    bool m_showLinkMarker = true;
    bool m_fillBackground = false;
    QColor m_fillColor{32, 33, 43};
    QString m_linkComponentID;
    bool m_drawLine = false;
    int m_lineWidth = 1;
    QColor m_lineColor{41, 41, 41};
    LineType m_lineType = Solid;
};

class KXEVariableText : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(QStringList valueString READ valueString WRITE setValueStr DESIGNABLE false)
    Q_PROPERTY(QString preposition READ preposition WRITE setPreposition)
    Q_PROPERTY(QString postposition READ postposition WRITE setPostposition)
    Q_PROPERTY(QStringList prmInfo READ prmInfo WRITE setPrmInfo DESIGNABLE false)
    Q_PROPERTY(bool repInf READ repInf WRITE setRepInf)
    Q_DISABLE_COPY(KXEVariableText)

public:
    explicit KXEVariableText(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QStringList& valueString() const { return m_valueString; }
    [[nodiscard]] const QString& preposition() const { return m_preposition; }
    [[nodiscard]] const QString& postposition() const { return m_postposition; }
    [[nodiscard]] const QStringList& prmInfo() const { return m_prmInfo; }
    [[nodiscard]] bool repInf() const { return m_repInf; }
    // The access mode of the current role: 0 full, 1 read only, 2 hidden.
    [[nodiscard]] int role() const;

public slots:
    // [0] address, [1] value text, [2] display text.
    virtual void setValueStr(const QStringList& list);
    virtual void setPreposition(const QString& text);
    virtual void setPostposition(const QString& text);
    // The parameter's descriptor (the range control's eleven texts).
    virtual void setPrmInfo(const QStringList& list);
    virtual void setRepInf(bool on);
    // The role kind asked by every variable text.
    virtual void setCurrentRoleID(DWORD role);

protected:
    // The infinity mark when asked, between the affixes, shown when it
    // differs from the current text.
    void showFed(const QString& text);
    // The role flags of the descriptor (entry 10), hiding the text when they
    // hide it from the current role.
    void applyRoleFlags(const QStringList& list);
    // The fed text with the infinity mark when asked.
    [[nodiscard]] QString withInfinity(const QString& text) const;

private:
    QStringList m_valueString;
    QString m_preposition;
    QString m_postposition;
    QStringList m_prmInfo;
    int m_roleFlags = 0;
    bool m_repInf = false;
    static DWORD s_role;
};

"""The component forms ("<database>/<name>.ui") and the signal path views
("SignalPath/<model>.ui") of the installation's "UI" folder; genforms.py
calls these for every component and model it writes."""

import os

import genforms as g


def write_component_form(out, db_name, cpt_name, db, index, elements):
    """The component's own form, in the folder of its database."""
    form = g.Form('Cpt', top=g.SNAP_AREA_BOTTOM + g.FORM_MARGIN)
    g.add_faders(form.frame(0, cpt_name), 0, elements)
    form.write(os.path.join(out, db_name, cpt_name + '.ui'))


class SignalPath:
    """A model's signal path view: its scene components in the order the
    description lists them."""

    def __init__(self, model):
        self.form = g.Form(model)

    def add(self, key, relative, title, db, index, elements):
        self.form.comment.append(f'{key}=-/-/{relative}')
        g.add_faders(self.form.frame(key, title), key, elements[:1], only=0)

    def write(self, path):
        self.form.write(path)

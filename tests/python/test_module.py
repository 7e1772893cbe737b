import _velmarquinth_pptx as m


def test_version():
    assert m.__version__ == "0.2.0"
